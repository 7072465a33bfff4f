# Stands in for a check whose tool is not installed: says so, and ctest counts
# the test as skipped (SKIP_REGULAR_EXPRESSION "^SKIPPED:").
#   -DTOOL=<program> -DPACKAGE=<Debian package>
message("SKIPPED: ${TOOL} is not installed (the Debian package ${PACKAGE}; ./dev deps installs it)")
