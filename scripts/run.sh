#!/usr/bin/env bash
# Sets everything up and writes this month's page to selk-page.png (arguments go to selk).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
build/selk --output=selk-page.png "$@"
echo "wrote $(pwd)/selk-page.png"
