// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of the pairs of names a pass finds, from their bytes in the
// map's code page, and the counting of them on a thread of its own when
// nothing waits for each one.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kind_memory.h"
#include "morvane/code_page.h"
#include "morvane/name_kind.h"

namespace morvane {

class PairKinds {
 public:
  void CodePage(std::string_view value);

  // The kind of a pair whose names are both not empty.
  NameKind KindOf(std::string_view street, std::string_view label);

  // The names of the pair KindOf was last asked about, decoded (once).
  void Decode(std::string_view street, std::string_view label);
  const std::string& street() const { return street_; }
  const std::string& label() const { return label_; }

 private:
  TextDecoder decoder_;
  NameClassifier classifier_;
  KindMemory memory_;
  std::string street_, label_;  // room kept from one pair to the next
  bool decoded_ = false;        // street_ and label_ hold the last pair's names
};

// Counts the kinds of pairs handed to it, worked out by `kinds`, which no
// one else uses meanwhile. The pairs wait in batches; the first batch that
// fills starts a thread that works the kinds out while the pass reads on,
// so a map with many mismatches is not read slower for them.
class KindCounter {
 public:
  explicit KindCounter(PairKinds& kinds) : kinds_(kinds) {}
  ~KindCounter();
  KindCounter(const KindCounter&) = delete;
  KindCounter& operator=(const KindCounter&) = delete;

  // The code page of the pairs added from now on.
  void CodePage(std::string_view value);
  // A pair whose names are both not empty.
  void Add(std::string_view street, std::string_view label) {
    filling_.bytes += street;
    filling_.bytes += label;
    filling_.sizes.push_back({street.size(), label.size()});
    if (filling_.sizes.size() == kBatch) HandOver();
  }
  // The counts of every pair added; the thread, if any, has ended.
  std::array<std::uint64_t, kNameKinds> Finish();

 private:
  struct Batch {
    std::string bytes;  // each pair's street, then its label
    std::vector<std::array<std::size_t, 2>> sizes;
    void Clear() {
      bytes.clear();
      sizes.clear();
    }
  };
  static constexpr std::size_t kBatch = 1024;

  void HandOver();  // the filling batch to the thread, started when not yet
  void Drain();     // waits until the thread has counted every batch handed over
  void Count(const Batch& batch);
  void CountFilling();  // the filling batch, here and now
  void EndThread();     // the thread, if any, ends once its batches in hand are counted
  void Work();

  Batch filling_, waiting_, counting_;
  PairKinds& kinds_;  // the thread's, while it runs
  std::array<std::uint64_t, kNameKinds> counts_{};

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_full_ = false;  // waiting_ holds a batch to count
  bool busy_ = false;          // the thread counts a batch
  bool ending_ = false;
  bool alone_ = false;  // a thread could not be started
  std::exception_ptr failure_;
};

}  // namespace morvane
