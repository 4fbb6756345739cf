# End-to-end cases for the clock window's own ending under a compositor: a SIGTERM that comes while
# the window is still being made and first shown ends the clock as any other does.
# shellcheck shell=bash disable=SC2034
# (APP_PREFIX is read by app_start in lib.sh.)

E2E_CASES+=(model_wayland_early_end)

# SIGTERM at moments of the start-up under weston: before the handler is there the signal's own
# default ends the clock (status 143); from then on the clock closes its window and ends with 0.
# A crash (an expose that came before the close, drawn on a surface that the close took away) or
# a clock that goes on is a fault. 20 and 40 ms after the start are where the crash was seen.
case_model_wayland_early_end() {
    case_env
    wl_start
    local delay k
    for delay in 0.02 0.04; do
        for k in 1 2; do
            rm -rf "${XDG_CONFIG_HOME:?}"/*  # each start as a first one: maximised
            APP_PREFIX=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WL_SOCKET")
            app_start
            APP_PREFIX=()
            # The moment is the subject: the signal comes that long after the start, whatever
            # the clock has done by then.
            sleep "$delay"
            kill -TERM "$APP_PID"
            if ! wait_exit 10; then
                # Where a clock that goes on is stuck, for whoever reads the failure.
                command -v gdb >/dev/null &&
                    gdb -p "$APP_PID" -batch -ex "thread apply all bt 14" 2>/dev/null |
                    grep -E '^Thread|^#' | head -60 >&2
                fail "the clock did not end within 10 s of a SIGTERM $delay s after its start"
            fi
            case $APP_RC in
                0 | 143) ;;
                *) fail "a SIGTERM $delay s after the start ended the clock with status $APP_RC" ;;
            esac
        done
    done
}
