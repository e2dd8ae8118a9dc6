"""What one pair and one size measured: the figures the table's rows are made of."""

import dataclasses
import math

from .linux_process import snapshot_bytes
from .settings import MIB


@dataclasses.dataclass
class Pair:
    """The floors' measurements and Tintorel's, taken a few seconds apart, in either order."""

    number: int
    floors_first: bool = True
    minimal_start_up_ms: float = math.nan  # the minimal window
    capture_start_up_ms: float = math.nan  # the capture floor
    same_ui_start_up_ms: float = math.nan  # the same-UI floor
    same_ui_kib: int = 0  # the same-UI floor after start-up, its snapshot included
    floor_start_kib: int = 0  # the full-screen window after start-up
    floor_in_use_kib: int = 0  # and after the moves
    floor_cpu_per_move_ns: float = math.nan  # the bare full-screen window
    lens_floor_cpu_per_move_ns: float = math.nan  # the lens floor
    lens_floor_swept_confined: bool = False  # Wine confined the pointer to it for its sweep
    floor_answer_ms: float = math.nan  # the bare full-screen window
    floor_confined: bool = False  # Wine confined the pointer to it for its burst
    keys_floor_answer_ms: float = math.nan  # the keyboard floor
    keys_floor_confined: bool = False  # Wine confined the pointer to it for its burst
    keys_floor_moves: int = 0  # the moves it handled in its burst, as it says
    floor_lens_us: float = math.nan  # a square following the pointer
    start_up_ms: float = math.nan
    start_kib: int = 0
    one_opening_kib: int = 0
    five_openings_kib: int = 0
    cpu_per_move_ns: float = math.nan
    swept_confined: bool = False  # Wine confined the pointer to the picker for its sweep
    lens_us: float = math.nan
    answer_ms: float = math.nan
    confined: bool = False  # Wine confined the pointer to the picker for its burst
    picked: tuple = ()
    wanted: tuple = ()
    copy_ms: list = dataclasses.field(default_factory=list)  # each copy's, release to X programs' answer
    copy_requests_unanswered: int = 0  # requests for the clipboard Wine left unanswered meanwhile
    # The baseline program (bench/run --baseline COMMIT), where measured: an earlier commit's Tintorel.
    baseline_start_up_ms: float = math.nan
    baseline_start_kib: int = 0
    baseline_cpu_per_move_ns: float = math.nan
    baseline_swept_confined: bool = False

    def ratio(self, own, floor):
        """Tintorel's figure `own` over the floor's figure `floor`, both named as the fields are."""
        return getattr(self, own) / getattr(self, floor)

    def start_up_ratio(self, floor):
        """Start-up over that floor's: "minimal", "capture" or "same_ui"."""
        return self.ratio("start_up_ms", f"{floor}_start_up_ms")

    @property
    def swept_alike(self):
        """Whether Wine confined the pointer in both sweeps, or in neither."""
        return self.swept_confined == self.lens_floor_swept_confined

    @property
    def baseline_measured(self):
        return not math.isnan(self.baseline_start_up_ms)

    @property
    def baseline_swept_alike(self):
        """The same for the baseline program's sweep and the lens floor's."""
        return self.baseline_swept_confined == self.lens_floor_swept_confined

    def unconfined(self, floor):
        """Which of the picker's burst and the floor's ("bare" or "keys") Wine did not confine the
        pointer for ("" when it confined it for both)."""
        floor_confined = self.floor_confined if floor == "bare" else self.keys_floor_confined
        return " and ".join(
            name for name, confined in (("the floor", floor_confined), ("the picker", self.confined)) if not confined
        )


@dataclasses.dataclass
class Capture:
    """capture_bench's figures: the snapshot's bytes and milliseconds."""

    bytes: int
    start_up_ms: float
    again_ms: float
    first_copy_ms: float
    copy_ms: float

    @staticmethod
    def rate(bytes, ms):
        return bytes / 1e6 / (ms / 1000)


@dataclasses.dataclass
class SizeResult:
    width: int
    height: int
    pairs: list = dataclasses.field(default_factory=list)  # the counted ones
    dropped: list = dataclasses.field(default_factory=list)  # why each dropped pair was
    picks: int = 0
    picks_right: int = 0
    capture: Capture = None
    capture_failure: str = ""
    x_read_mb_per_s: float = math.nan
    failure: str = ""  # why the size was not measured at all

    @property
    def name(self):
        return f"{self.width}x{self.height}"

    @property
    def snapshot_bytes(self):
        return snapshot_bytes(self.width, self.height)

    def memory_mib(self, kib, floor_kib):
        return (kib * 1024 - floor_kib * 1024 - self.snapshot_bytes) / MIB
