# Sourced by whatever runs Wine: the project's private prefix, quiet and offline.
WINEPREFIX=${CORVANE_PREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine}
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# The desktop process would inherit a test's error stream, and CTest would wait for it to close.
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe,explorer.exe='
# Without a UTF-8 locale Wine cannot name files outside ASCII.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
