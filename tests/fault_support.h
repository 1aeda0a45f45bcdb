// SPDX-License-Identifier: GPL-3.0-or-later
// POSIX helpers for tests that make files fail for real: descriptor counts,
// descriptor exhaustion and a whole-folder snapshot.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace morvane::testing {

// Descriptors this process has open, from /proc/self/fd; -1 when none is free
// to look.
int OpenDescriptorCount();

// Lowers the descriptor limit and fills every free slot but `left_free`
// with copies of stderr. Returns the copies, for ReleaseDescriptors.
std::vector<int> TakeAllDescriptorsBut(int left_free);
void ReleaseDescriptors(const std::vector<int>& taken);

// Everything under `folder`, by relative name: a file's bytes (size and hash
// when big), or what kind of thing stands there.
std::map<std::string, std::string> SnapshotOf(const std::string& folder);

}  // namespace morvane::testing
