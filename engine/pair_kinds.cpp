// SPDX-License-Identifier: GPL-3.0-or-later
#include "pair_kinds.h"

#include <system_error>

namespace morvane {

void PairKinds::CodePage(std::string_view value) {
  decoder_ = TextDecoder(value);
  memory_.Forget();  // the same bytes may read otherwise now
}

NameKind PairKinds::KindOf(std::string_view street, std::string_view label) {
  // The flag is reset first because the decoded names belong to the last pair asked about. When
  // this pair's kind comes from memory, nothing is decoded here, and a later Decode call must then
  // decode this pair afresh.
  decoded_ = false;
  const std::uint64_t check = KindMemory::CheckOf(street, label);
  // A pair met before is answered from memory by its check value without decoding. Only a new pair
  // is decoded, classified and kept.
  if (const auto known = memory_.Find(check)) return *known;
  Decode(street, label);
  const NameKind kind = classifier_.ClassifyNew(street_, label_);
  memory_.Keep(check, kind);
  return kind;
}

void PairKinds::Decode(std::string_view street, std::string_view label) {
  if (decoded_) return;
  street_.clear();
  label_.clear();
  decoder_.AppendUtf8(street, street_);
  decoder_.AppendUtf8(label, label_);
  decoded_ = true;
}

KindCounter::~KindCounter() { EndThread(); }

void KindCounter::CodePage(std::string_view value) {
  // The pairs added so far are read by the code page they came under.
  if (thread_.joinable()) Drain();
  // Pairs still in the filling batch are counted here under the old code page before it changes.
  // After Drain the thread is idle, so `kinds_` is used by this thread alone.
  CountFilling();
  kinds_.CodePage(value);
}

std::array<std::uint64_t, kNameKinds> KindCounter::Finish() {
  if (thread_.joinable()) {
    Drain();
    EndThread();
    // The thread's failure is rethrown only after the thread has joined. Without a thread, a
    // failure throws straight out of Count instead.
    if (failure_) std::rethrow_exception(failure_);
  }
  CountFilling();
  return counts_;
}

void KindCounter::EndThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void KindCounter::CountFilling() {
  Count(filling_);
  filling_.Clear();
}

void KindCounter::HandOver() {
  // Once a thread could not be started, `alone_` stays set, so later batches never try again.
  if (!thread_.joinable() && !alone_) {
    try {
      thread_ = std::thread(&KindCounter::Work, this);
    } catch (const std::system_error&) {
      alone_ = true;  // no thread to be had: counted here, as a small map's
    }
  }
  if (alone_) {
    CountFilling();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits until the thread has taken the previous batch out of `waiting_`. At most one batch waits
  // while another is counted, so the pairs held never exceed three batches.
  changed_.wait(lock, [this] { return !waiting_full_; });
  std::swap(waiting_, filling_);
  waiting_full_ = true;
  lock.unlock();
  changed_.notify_all();
  filling_.Clear();
}

void KindCounter::Drain() {
  // A part-filled batch is handed over too, so the wait below covers every pair added.
  if (!filling_.sizes.empty()) HandOver();
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns only when no batch waits and none is being counted, so the caller may then use
  // `kinds_` itself.
  changed_.wait(lock, [this] { return !waiting_full_ && !busy_; });
}

void KindCounter::Count(const Batch& batch) {
  const char* at = batch.bytes.data();
  for (const auto& [street_size, label_size] : batch.sizes) {
    // Pairs lie back to back in `bytes`. With sizes {3,5} then {2,4}, the first street is bytes
    // 0–3, its label 3–8, the next street 8–10 and its label 10–14.
    const NameKind kind = kinds_.KindOf({at, street_size}, {at + street_size, label_size});
    ++counts_[static_cast<std::size_t>(kind)];
    at += street_size + label_size;
  }
}

void KindCounter::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return waiting_full_ || ending_; });
    // When `ending_` is set with a batch still waiting, that batch is counted first.
    if (!waiting_full_) return;  // ending, every batch counted
    std::swap(counting_, waiting_);
    waiting_full_ = false;
    busy_ = true;
    lock.unlock();
    // Wakes HandOver, which may be waiting for `waiting_` to be free.
    changed_.notify_all();
    try {
      // After a failure, later batches are still taken but dropped uncounted, so HandOver never
      // blocks for good; Finish rethrows the failure.
      if (!failure_) Count(counting_);
    } catch (...) {
      failure_ = std::current_exception();
    }
    counting_.Clear();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace morvane
