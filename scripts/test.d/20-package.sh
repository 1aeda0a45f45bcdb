#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package (scripts/package.sh, into build-deb/) and checks
# it unpacked, without installing it.
set -euo pipefail
cd "$(dirname "$0")/../.."
deb=$(bash scripts/package.sh | tail -n 1)
bash tests/package/deb_test.sh "$deb"
