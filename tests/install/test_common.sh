# Sourced by the install tests: a scratch directory removed on exit, and
# fail() that reports a failure and counts it in failures. A test that
# must clean up more sets its own trap after sourcing this.

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
