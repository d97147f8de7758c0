#!/usr/bin/env bash
# Installs what is missing, builds, and starts the English edition.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
exec build/Kolvar/Kolvar_Eng_400
