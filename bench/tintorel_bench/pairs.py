"""The timed series at one size: pairs of the floors and Tintorel, in alternating order, and the
capture's figures; what they measured goes into a SizeResult."""

import statistics
import time

from harness import oracles
from harness.explain import ScenarioFailure
from .fast_input import AREA, FastInputError
from harness.inspector import InspectorError

from .figures import Capture, Pair, SizeResult
from .linux_process import settle
from .mappings import private_kib
from .settings import BASELINE, CONFINE_PAUSE_S, FLOOD_KEYS, FLOOD_MOVES, FLOOD_PAUSE_MS, WHITE
from .text import first_line


def not_counted(pair):
    """Why a pair's answer is not counted against a floor, if it is not."""
    return "".join(
        f" (not counted against the {floor} floor: {pair.unconfined(floor)} not confined)"
        for floor in ("bare", "keys")
        if pair.unconfined(floor)
    )


class PairSeries:
    """The pairs at one size on its stage. Both halves of a pair are treated alike: each program is
    left to settle before it is timed, and the half that goes first alternates from pair to pair
    (the floors first in the even pairs, Tintorel first in the odd ones)."""

    def __init__(self, stage, baseline=False):
        self.stage = stage
        self.baseline = baseline  # whether the baseline program is measured too, between the halves
        self.result = SizeResult(stage.width, stage.height)

    def floor_start_up_ms(self, name, title):
        """A start-up floor launched, timed until its window is mapped, and ended."""
        program, milliseconds = self.stage.launch_floor(name, title)
        self.stage.stop(program, title)
        return milliseconds

    def burst_ms(self, title, what):
        """The burst and its click over the window `title`: the milliseconds from the click until it
        is gone."""
        stage = self.stage
        answer_ms = stage.fast.flood(title, FLOOD_MOVES, FLOOD_KEYS, *stage.flood_point, FLOOD_PAUSE_MS)
        if answer_ms is None:
            stage.fail(f"{what} after the burst and a click: got still shown, want it gone")
        return answer_ms

    def floors(self, pair):
        """The floors' half of the pair, filled into it."""
        stage = self.stage
        pair.minimal_start_up_ms = self.floor_start_up_ms("minimal_window", "MinimalWindow")
        pair.capture_start_up_ms = self.floor_start_up_ms("capture_floor", "CaptureFloor")
        same_ui, pair.same_ui_start_up_ms = stage.launch_floor("same_ui_floor", "SameUiFloor")
        settle(same_ui.pid)
        pair.same_ui_kib = private_kib(same_ui.pid)
        stage.stop(same_ui, "SameUiFloor")
        window, _ = stage.launch_floor("fullscreen_window", "FloorWindow")
        try:
            settle(window.pid)
            pair.floor_start_kib = private_kib(window.pid)
            pair.floor_cpu_per_move_ns, _ = stage.cpu_per_move_ns(window.pid)
            pair.floor_in_use_kib = private_kib(window.pid)
            pair.floor_confined = stage.confined()
            settle(window.pid)
            pair.floor_answer_ms = self.burst_ms("FloorWindow", "the full-screen window")
        finally:
            stage.stop(window)
        keys, _ = stage.launch_floor("keyboard_floor", "KeyboardFloor")
        try:
            settle(keys.pid)
            pair.keys_floor_confined = stage.confined()
            settle(keys.pid)
            said = len(stage.keys_said(keys))
            pair.keys_floor_answer_ms = self.burst_ms("KeyboardFloor", "the keyboard floor")
            pair.keys_floor_moves = stage.keys_handled_moves(keys, said)
        finally:
            stage.stop(keys)
        lens, _ = stage.launch_floor("fullscreen_window", "LensFloor", ["--lens"])
        try:
            pair.lens_floor_cpu_per_move_ns, pair.lens_floor_swept_confined = stage.cpu_per_move_ns(lens.pid)
        finally:
            stage.stop(lens, "LensFloor")
        follow, _ = stage.launch_floor("fullscreen_window", "FloorWindow", ["--follow"])
        try:
            settle(follow.pid)
            pair.floor_lens_us = stage.latency_us(lambda x, y: oracles.solid_image(AREA, AREA, WHITE))
        finally:
            stage.stop(follow, "FloorWindow")

    def start_and_sweep(self, name):
        """Tintorel, or the baseline program, launched and timed, its memory read once it has
        settled, then the picker opened and swept: (program, start-up ms, KiB after start-up, CPU ns
        a move, whether Wine confined the pointer for the sweep), the program left running in its
        open picker. A program whose step did not happen is stopped and ScenarioFailure raised."""
        stage = self.stage
        program, start_up_ms = stage.launch_tintorel(name)
        try:
            settle(program.pid)
            start_kib = private_kib(program.pid)
            stage.open_picker()
            cpu_per_move_ns, confined = stage.cpu_per_move_ns(program.pid)
        except BaseException:
            stage.stop(program)
            raise
        return program, start_up_ms, start_kib, cpu_per_move_ns, confined

    def tintorel(self, pair):
        """Tintorel's half of the pair, filled into it. A step that does not happen (a window that
        does not come or go, a lens that is never drawn) raises ScenarioFailure."""
        stage = self.stage
        program, pair.start_up_ms, pair.start_kib, pair.cpu_per_move_ns, pair.swept_confined = self.start_and_sweep(
            "Tintorel"
        )
        try:
            pid = program.pid
            settle(pid)
            pair.lens_us = stage.latency_us(stage.lens_area)
            stage.pick_at(*stage.pick_point(0))
            settle(pid)
            pair.one_opening_kib = private_kib(pid)
            stage.openings(1, 5)
            closed = time.monotonic()
            settle(pid)
            pair.five_openings_kib = private_kib(pid)
            time.sleep(max(0.0, closed + CONFINE_PAUSE_S - time.monotonic()))
            stage.open_picker()
            pair.confined = stage.confined()
            settle(pid)
            self.result.picks += 1  # a pick that did not happen is a wrong one
            pair.answer_ms = self.burst_ms("Form2", "the picker")
            pair.picked = tuple(stage.scene.readouts()[:3])
            pair.wanted = tuple(oracles.expected_readouts(oracles.pattern_colour(*stage.flood_point))[:3])
            if pair.picked == pair.wanted:
                self.result.picks_right += 1
            pair.copy_ms, pair.copy_requests_unanswered = stage.copies()
        finally:
            stage.stop(program)

    def baseline_program(self, pair):
        """The baseline program's figures for the goals where an earlier form of the program is
        compared: start-up, memory after start-up, CPU per move in the open picker."""
        (
            program,
            pair.baseline_start_up_ms,
            pair.baseline_start_kib,
            pair.baseline_cpu_per_move_ns,
            pair.baseline_swept_confined,
        ) = self.start_and_sweep(BASELINE)
        self.stage.stop(program)

    def measure_pair(self, number):
        """One pair, counted unless it is the first; a pair in which a step did not happen is
        dropped, saying why, and the series goes on."""
        pair = Pair(number, floors_first=number % 2 == 0)
        halves = [self.floors, self.tintorel] if pair.floors_first else [self.tintorel, self.floors]
        if self.baseline:
            halves.insert(1, self.baseline_program)
        try:
            for half in halves:
                half(pair)
        except (ScenarioFailure, InspectorError, FastInputError, OSError) as failure:  # OSError: a process gone
            self.result.dropped.append(first_line(failure))
            print(f"  pair {number} dropped: {failure}", flush=True)
            return
        snapshot_kib = self.result.snapshot_bytes / 1024
        print(
            f"  pair {number} ({'floors' if pair.floors_first else 'Tintorel'} first): start-up "
            f"(minimal/capture/same-UI/Tintorel) {pair.minimal_start_up_ms:.1f}/{pair.capture_start_up_ms:.1f}/"
            f"{pair.same_ui_start_up_ms:.1f}/{pair.start_up_ms:.1f} ms, CPU per move (bare/lens floor/Tintorel) "
            f"{pair.floor_cpu_per_move_ns:.0f}/{pair.lens_floor_cpu_per_move_ns:.0f}/{pair.cpu_per_move_ns:.0f} ns"
            f"{'' if pair.swept_alike else ' (not counted: confined in one sweep only)'}, "
            f"lens {pair.floor_lens_us:.0f}/{pair.lens_us:.0f} us, burst (bare/keyboard floor/Tintorel) "
            f"{pair.floor_answer_ms:.1f}/{pair.keys_floor_answer_ms:.1f}/{pair.answer_ms:.1f} ms "
            f"(the keyboard floor handled {pair.keys_floor_moves} moves){not_counted(pair)}, "
            f"memory {pair.start_kib - pair.floor_start_kib:+d}/{pair.one_opening_kib - pair.floor_in_use_kib:+d}/"
            f"{pair.five_openings_kib - pair.floor_in_use_kib:+d} KiB (same-UI floor "
            f"{pair.same_ui_kib - pair.floor_start_kib:+d}) over {snapshot_kib:.0f} KiB, pick "
            f"{' '.join(map(str, pair.picked))} (click point {' '.join(pair.wanted)}), copies reaching X "
            f"{min(pair.copy_ms):.0f}/{statistics.median(pair.copy_ms):.0f}/{max(pair.copy_ms):.0f} ms "
            f"(min/median/max; {pair.copy_requests_unanswered} requests left unanswered)"
            + (
                f"; the baseline program: start-up {pair.baseline_start_up_ms:.1f} ms, CPU per move "
                f"{pair.baseline_cpu_per_move_ns:.0f} ns{'' if pair.baseline_swept_alike else ' (not counted)'}"
                if pair.baseline_measured
                else ""
            ),
            flush=True,
        )
        if number > 0:  # the first pair warms Wine and the caches
            self.result.pairs.append(pair)

    def measure(self, pairs):
        self.stage.scene.start_pattern()
        for number in range(pairs):
            self.measure_pair(number)
        self.measure_capture()
        return self.result

    def measure_capture(self):
        """The capture beside a memory copy and beside reading the screen from X directly."""
        stage = self.stage
        status, output = stage.scene.session.run(
            ["wine", str(stage.paths.exe("capture_bench"))], seconds=120, cwd=stage.paths.build / "bench"
        )
        fields = output.split()
        if status == 0 and len(fields) == 7:
            self.result.capture = Capture(int(fields[2]), *(float(f) for f in fields[3:]))
        else:
            self.result.capture_failure = f"capture_bench.exe ended with status {status}, printing {output!r}"
        try:
            self.result.x_read_mb_per_s = stage.fast.read_screen_mb_per_s(64)
        except FastInputError as failure:
            print(f"  the X read: {failure}", flush=True)
