"""The whole-program benchmark behind bench/run: Tintorel measured as a user feels it, against floor
programs measured in the same run, on the end-to-end harness (tests/e2e/harness). run.py says how a
run goes; each other module has one job, named in its first line."""
