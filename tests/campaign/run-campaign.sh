#!/usr/bin/env bash
# The bad-input campaign: hostile input for every command-line tool, surface by
# surface, each run under a time limit; prints the table surface, runs, ran,
# refused, crash, hang, damaged and exits 1 when any of the last three is not
# zero (77 when the tools or the data are missing).
#   run-campaign.sh BUILD DATA [--short] [--seed N]
# --short runs about a tenth of the cases (a couple of minutes).
set -u
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/campaign.py" "$@"
