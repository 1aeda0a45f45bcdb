// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, type lists and file failures through the line
// reader and the whole pass, on the file system in memory, and checks what
// must hold for every input, not only that nothing crashes.
//
// Input layout: one flag byte, then what its bits ask for, in this order,
// then the map's bytes.
//   bit 0     a type list follows: a length byte and that many bytes (else
//             the default list)
//   bits 1-4  the line reader's and writer's buffer size (see BufferSizeFor)
//             and the vector level, counted among those the processor runs
//   bit 5     an earlier output is in place, which a failure must keep: for
//             a map whose length is a multiple of 3, the output the run
//             writes, which then stays as it is
//   bit 6     a fault follows: a call byte (bits 0-2 and 4 the kind, bit 3
//             scan-only mode), a byte giving N - 1 for "the N-th call of that
//             kind", and a code byte (see CodeFor)
//   bit 7     reads come short: a byte follows, the most a read gives minus 1
// The report as a person reads it is also made of each clean run, in the code
// page the map's header declares, else in one the map's length chooses, and
// so is the GPX file of its mismatches. A map that begins as gzip data does
// is modelled by its text, decompressed here; one that does not decompress
// whole must fail the run and leave the files as they were.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpx_file.h"
#include "label_codes.h"
#include "memory_file_system.h"
#include "morvane/cp1251.h"
#include "morvane/io_failure.h"
#include "morvane/mismatch_list.h"
#include "morvane/report_text.h"
#include "morvane/run_log.h"
#include "morvane/transfer_street_names.h"
#include "pass_buffers.h"
#include "text_line_reader.h"
#include "vector_level.h"

namespace morvane {
namespace {

using testing::Call;
using testing::Fault;
using testing::MemoryFileSystem;
using testing::StampedLog;

constexpr std::string_view kDefaultTypes = kDefaultTypeList;
constexpr const char* kInput = "/maps/map.mp";
constexpr const char* kOutput = "/maps/map.mp_out.mp";
constexpr const char* kBackup = "/maps/map.mp_out.mp.bak";
const std::string kEarlierOutput = "an earlier result, maybe re-saved by hand\r\n";

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The codes a fault gives: the ones with a message of their own and a few
// others first, then any number.
int CodeFor(unsigned char byte) {
  constexpr int kNamed[] = {2, 3, 4, 5, 32, 112, 206, 1005, testing::kOutOfMemory};
  constexpr unsigned kCount = sizeof kNamed / sizeof kNamed[0];
  return byte < kCount ? kNamed[byte] : byte;
}

// Larger than the inputs the stage makes (at most 512 bytes) and the maps of
// the corpus: cheap to allocate, where the reader's and writer's own
// megabyte is mapped anew every time.
constexpr std::size_t kLargeBuffer = 1 << 12;

// Small ones, so that lines cross buffer ends, for six of the sixteen
// choices; the others hold any input whole and cost few calls.
std::size_t BufferSizeFor(unsigned bits) {
  constexpr std::size_t kSmall[] = {1, 2, 3, 7, 16, 64};
  return bits < std::size(kSmall) ? kSmall[bits] : kLargeBuffer;
}

struct Input {
  std::string_view types = kDefaultTypes;
  std::size_t buffer_size = 1;
  VectorLevel level = VectorLevel::kPlain;
  bool earlier_output = false;
  std::string earlier;  // what it holds
  std::optional<Fault> fault;
  Mode fault_mode = Mode::kTransfer;
  std::size_t read_limit = ~std::size_t{0};
  std::string_view map;
};

// Takes one byte off the front; false when there is none.
bool Take(std::string_view& data, unsigned char& byte) {
  if (data.empty()) return false;
  byte = static_cast<unsigned char>(data.front());
  data.remove_prefix(1);
  return true;
}

bool Parse(std::string_view data, Input& in) {
  unsigned char flags = 0;
  if (!Take(data, flags)) return false;
  if (flags & 1) {
    unsigned char length = 0;
    if (!Take(data, length)) return false;
    in.types = data.substr(0, length);
    data.remove_prefix(in.types.size());
  }
  const unsigned size_bits = (flags >> 1) & 15;
  in.buffer_size = BufferSizeFor(size_bits);
  static const std::vector<VectorLevel> levels = SupportedVectorLevels();
  in.level = levels[size_bits % levels.size()];
  in.earlier_output = (flags & 32) != 0;
  if (flags & 64) {
    unsigned char call = 0, nth = 0, code = 0;
    if (!Take(data, call) || !Take(data, nth) || !Take(data, code)) return false;
    const int kind = ((call & 7) | ((call & 16) >> 1)) % testing::kCallKinds;
    in.fault = Fault{static_cast<Call>(kind), 1 + nth, CodeFor(code)};
    in.fault_mode = (call & 8) ? Mode::kScanOnly : Mode::kTransfer;
  }
  if (flags & 128) {
    unsigned char limit = 0;
    if (!Take(data, limit)) return false;
    in.read_limit = 1 + std::size_t{limit};
  }
  in.map = data;
  return true;
}

// The reader's rules, byte by byte, as the pass drives them: skip blanks,
// stop at the end or a Ctrl-Z, else take one line.
std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  lines.reserve(bytes.size() / 8);
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  for (;;) {
    while (i < n && bytes[i] != '\x1a' && static_cast<unsigned char>(bytes[i]) <= 0x20) ++i;
    if (i == n || bytes[i] == '\x1a') return lines;
    std::string line;
    line.reserve(n - i);
    while (i < n && bytes[i] != '\x1a') {
      const char c = bytes[i++];
      if (c == '\n') break;
      if (c == '\r' && i < n && bytes[i] == '\n') {
        ++i;
        break;
      }
      if (c != '\r') line += c;
    }
    lines.push_back(std::move(line));
  }
}

// The section and line rules, written plainly: the output and the log the
// pass must give for these lines.
struct Expected {
  std::string output;
  std::vector<std::string> log;
};

std::string From(const std::string& line, std::size_t from, std::size_t max = 9999) {
  return line.size() < from ? std::string() : line.substr(from - 1, max);
}

Expected ModelPass(const std::vector<std::string>& lines, std::string_view types) {
  static const std::string coordinates = Utf8ToCp1251(" Координати: ");
  static const std::string found = Utf8ToCp1251("Найдено несовпадений: ");
  static const std::string result = Utf8ToCp1251(
      "Полученый файл результата map.mp_out.mp необходимо открыть в редакторе GpsMapEdit и "
      "пересохранить. Эта операция вернет строкам правильное местоположение. ");
  Expected expected;
  expected.output.reserve(2 * lines.size() * 16);
  bool in_polyline = false, has_street = false, listed = false;
  std::string street, label, data0;
  int mismatches = 0;
  for (const std::string& line : lines) {
    if (Contains(line, "[POLYLINE]")) in_polyline = true;
    if (in_polyline && Contains(line, "StreetDesc=")) {
      has_street = true;
      street = From(line, 12);
    }
    if (in_polyline && Contains(line, "Label=")) label = From(line, 7);
    if (in_polyline && Contains(line, "Type=")) {
      const std::string type = From(line, 6, 10);
      if (!type.empty() && Contains(types, type)) listed = true;
    }
    if (in_polyline && Contains(line, "Data0=")) data0 = From(line, 7);
    if (!Contains(line, "[END]")) {
      expected.output += line + "\r\n";
      continue;
    }
    if (has_street && street != label) {
      ++mismatches;
      expected.log.push_back(street + coordinates + data0);
    }
    // The address a label gives is tested on its own (label_codes.h).
    if (!has_street && in_polyline && listed && !label.empty()) {
      const std::string address = AddressFromLabel(label);
      if (!address.empty()) expected.output += "StreetDesc=" + address + "\r\n";
    }
    in_polyline = has_street = listed = false;
    street.clear();
    label.clear();
    data0.clear();
    expected.output += "[END]\r\n\r\n";
  }
  expected.log.push_back(found + std::to_string(mismatches));
  expected.log.push_back("");
  expected.log.push_back(result);
  return expected;
}

struct Run {
  MemoryFileSystem files;
  std::optional<int> failure;  // the code; testing::kOutOfMemory for std::bad_alloc
  std::vector<std::string> log;
  std::vector<long long> stamps;
};

void RunPass(const Input& in, Mode mode, const std::optional<Fault>& fault, Run& run,
             std::size_t buffer_size) {
  run.files.AddFile(kInput, std::string(in.map));
  if (in.earlier_output) run.files.AddFile(kOutput, in.earlier);
  run.files.LimitReads(in.read_limit);
  if (fault) run.files.FailAt(*fault);
  StampedLog log(run.files);
  try {
    TransferStreetNames(run.files, kInput, mode, in.types, log, {buffer_size, buffer_size});
  } catch (const IoFailure& failure) {
    run.failure = failure.code();
  } catch (const std::bad_alloc&) {
    run.failure = testing::kOutOfMemory;
  }
  run.log = std::move(log.lines);
  run.stamps = std::move(log.stamps);
  Check(run.files.open_files() == 0, "every file is closed, whatever happened");
}

std::vector<std::string> ReaderLines(const Input& in) {
  MemoryFileSystem files;
  files.AddFile(kInput, std::string(in.map));
  files.LimitReads(in.read_limit);
  TextLineReader reader(in.buffer_size);
  reader.Open(files, kInput);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  Check(reader.AtEnd(), "the end stays the end");
  reader.Close();
  return lines;
}

// Exactly the input, an output holding `output` and its backup holding
// `backup` (none for null): what the files must be after a run. Cheaper than
// whole snapshots.
bool FilesAre(const Run& run, const Input& in, const std::string* output,
              const std::string* backup = nullptr, std::size_t left_over = 0) {
  const MemoryFileSystem& files = run.files;
  return files.FileCount() == 1u + (output != nullptr) + (backup != nullptr) + left_over &&
         files.Bytes(kInput) == in.map && (output == nullptr || files.Bytes(kOutput) == *output) &&
         (backup == nullptr || files.Bytes(kBackup) == *backup);
}

const std::string* EarlierOutput(const Input& in) {
  return in.earlier_output ? &in.earlier : nullptr;
}

// The backup a transfer run that ends well keeps: the earlier output,
// unless that held the new output already and so stays as it was.
const std::string* KeptBackup(const Input& in, const Expected& expected) {
  return in.earlier_output && expected.output != in.earlier ? &in.earlier : nullptr;
}

// The call at which the closing lines come, in a run that reached them.
long long ClosingCall(const Run& run) { return run.stamps[run.stamps.size() - 3]; }

// An earlier output is read after the closing lines, to tell whether the
// new one is the same.
bool ComparesEarlierOutput(const Input& in, Mode mode) {
  return in.earlier_output && mode == Mode::kTransfer;
}

// A run without faults: exactly the model's output and log, and the closing
// lines between the last read of the map and the first close.
void CheckCleanRun(const Run& run, const Input& in, Mode mode, const Expected& expected) {
  Check(!run.failure, "a readable map never fails");
  Check(run.log == expected.log, "the log is what the section rules give");
  const bool transfer = mode == Mode::kTransfer;
  Check(FilesAre(run, in, transfer ? &expected.output : EarlierOutput(in),
                 transfer ? KeptBackup(in, expected) : nullptr),
        "the output is what the line rules give, an earlier one its backup unless it was the "
        "same; nothing else is left");
  const auto& trace = run.files.trace();
  const auto closing = trace.begin() + ClosingCall(run);
  Check(ComparesEarlierOutput(in, mode) ||
            std::find(closing, trace.end(), Call::kReadSome) == trace.end(),
        "no read after the closing lines but of an earlier output");
  Check(std::find(trace.begin(), closing, Call::kClose) == closing,
        "no file is closed before the closing lines");
}

// A run with a fault: it fails with the fault's code, the files are as they
// were, and the log holds what the clean run had appended before the
// failing call. A remove that fails only leaves a file over.
void CheckFaultyRun(const Run& run, const Run& clean, const Input& in, const Expected& expected) {
  const Fault& fault = *in.fault;
  const long long hit = run.files.fault_hit_at();
  const bool transfer = in.fault_mode == Mode::kTransfer;
  if (hit == 0 || fault.call == Call::kRemove) {
    // The one remove that can leave a file over: of the new output's
    // temporary file, when the earlier output held it already.
    const bool unchanged = transfer && KeptBackup(in, expected) == nullptr && in.earlier_output;
    const std::size_t left_over = hit != 0 && unchanged ? 1 : 0;
    Check(!run.failure && run.log == clean.log &&
              FilesAre(run, in, transfer ? &expected.output : EarlierOutput(in),
                       transfer ? KeptBackup(in, expected) : nullptr, left_over),
          "a fault that does not fail the run ends as a clean run");
    return;
  }
  // An earlier output that cannot be read is replaced as one that differs.
  if (fault.call == Call::kReadSome && run.files.fault_hit_file() == kOutput) {
    Check(!run.failure && run.log == clean.log &&
              FilesAre(run, in, &expected.output, EarlierOutput(in)),
          "a failing read of the earlier output replaces it, kept as the backup");
    return;
  }
  Check(run.failure == fault.code, "the pass fails with the failing call's code");
  Check(FilesAre(run, in, EarlierOutput(in)),
        "an earlier output stays byte for byte; nothing new is left");
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < clean.log.size(); ++i) {
    if (clean.stamps[i] < hit) seen.push_back(clean.log[i]);
  }
  Check(run.log == seen, "the log holds exactly what came before the failure");
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Well-formed XML, as far as GPX files go: balanced elements, attributes in
// quotes, text and values of allowed characters with "&" only in the five
// entities XML has, and nothing around the root but the declaration.
bool IsWellFormedXml(std::string_view xml) {
  std::vector<std::string_view> open;
  bool root_seen = false;
  for (std::size_t at = 0; at < xml.size();) {
    if (xml[at] == '<') {
      const std::size_t end = xml.find('>', at);
      if (end == std::string_view::npos) return false;
      const std::string_view tag = xml.substr(at + 1, end - at - 1);
      at = end + 1;
      if (tag.starts_with("?xml ") && tag.ends_with('?')) {
        if (root_seen || !open.empty()) return false;
        continue;
      }
      if (tag.starts_with('/')) {
        if (open.empty() || open.back() != tag.substr(1)) return false;
        open.pop_back();
        continue;
      }
      const bool empty = tag.ends_with('/');
      const std::string_view inner = empty ? tag.substr(0, tag.size() - 1) : tag;
      const std::string_view name = inner.substr(0, inner.find(' '));
      if (name.empty() || (open.empty() && root_seen)) return false;
      if (std::count(inner.begin(), inner.end(), '"') % 2 != 0) return false;
      if (inner.find('<') != std::string_view::npos) return false;
      root_seen = true;
      if (!empty) open.push_back(name);
      continue;
    }
    const std::size_t next = std::min(xml.find('<', at), xml.size());
    const std::string_view text = xml.substr(at, next - at);
    if (!IsUtf8(text)) return false;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', amp + 1)) {
      const std::string_view rest = text.substr(amp);
      if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;") &&
          !rest.starts_with("&quot;") && !rest.starts_with("&apos;")) {
        return false;
      }
    }
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') return false;
      if (byte == '>') return false;  // ours escapes it too
    }
    if (open.empty() && text.find_first_not_of("\r\n") != std::string_view::npos) return false;
    at = next;
  }
  return root_seen && open.empty();
}

// The report shown of a clean run: one line for each line of the run log,
// each valid UTF-8, whatever the bytes and the code page; and the GPX file
// of its mismatches, well-formed.
void CheckShownReport(const Input& in, const Run& clean) {
  constexpr const char* kCodePages[] = {"",     "874",  "932",  "936",   "949",  "950",
                                        "1250", "1251", "1252", "1253",  "1254", "1255",
                                        "1256", "1257", "1258", "65001", "866"};
  class Shown : public ReportText {
   public:
    std::size_t lines = 0;
    void Line(std::string_view utf8) override {
      Check(IsUtf8(utf8), "every line of the report shown is UTF-8");
      ++lines;
    }
  } shown;
  MismatchList kept;
  KeepingMismatches keeping(shown, kept);
  keeping.CodePage(kCodePages[in.map.size() % std::size(kCodePages)]);
  MemoryFileSystem files;
  files.AddFile(kInput, std::string(in.map));
  TransferStreetNames(files, kInput, Mode::kScanOnly, in.types, keeping,
                      {kLargeBuffer, kLargeBuffer});
  Check(shown.lines == clean.log.size(), "the report shown has the run log's lines");
  Check(kept.size() + 3 == clean.log.size(), "every mismatch is kept");
  GpxFile gpx;
  gpx.Open(files, "/maps/m.gpx");
  gpx.WriteAndClose(kept);
  Check(IsWellFormedXml(files.Bytes("/maps/m.gpx")), "the GPX file is well-formed XML");
}

// What gzip data holds, every member in turn, into `text`; false when the
// data is damaged or cut, `text` then what came before.
bool Gunzip(std::string_view bytes, std::string& text) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) std::abort();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  char buffer[4096];
  bool whole = false;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    const int result = inflate(&stream, Z_NO_FLUSH);
    text.append(buffer, sizeof buffer - stream.avail_out);
    if (result == Z_STREAM_END) {
      whole = stream.avail_in == 0;
      if (whole) break;
      inflateReset(&stream);
    } else if (result != Z_OK) {
      break;
    }
  }
  inflateEnd(&stream);
  return whole;
}

// A gzip map that does not decompress whole fails with the code of damaged
// or cut data, and nothing is written. Unless a Ctrl-Z comes first: the
// text ends there, and the rest may never be read.
void CheckBrokenGzip(const Input& in, const std::string& text) {
  Run run;
  RunPass(in, Mode::kTransfer, std::nullopt, run, in.buffer_size);
  if (text.find('\x1a') != std::string::npos) return;
  Check(run.failure == kInvalidData || run.failure == kHandleEof,
        "gzip data that does not decompress whole fails the read");
  Check(FilesAre(run, in, EarlierOutput(in)),
        "after broken gzip data an earlier output stays byte for byte; nothing new is left");
}

void FuzzOne(std::string_view data) {
  Input in;
  if (!Parse(data, in)) return;
  ForceVectorLevel(in.level);
  std::string text;
  const bool gzip = in.map.size() >= 2 && in.map[0] == '\x1f' && in.map[1] == '\x8b';
  if (gzip && !Gunzip(in.map, text)) return CheckBrokenGzip(in, text);
  const std::vector<std::string> lines = ModelLines(gzip ? std::string_view(text) : in.map);
  Check(ReaderLines(in) == lines, "the reader follows the line rules");
  const Expected expected = ModelPass(lines, in.types);
  in.earlier = in.map.size() % 3 == 0 ? expected.output : kEarlierOutput;

  // Small buffers cost many calls: the scan-only run takes large ones unless
  // a faulty scan-only run must follow it call for call.
  const bool scan_fault = in.fault && in.fault_mode == Mode::kScanOnly;
  Run transfer, scan;
  RunPass(in, Mode::kTransfer, std::nullopt, transfer, in.buffer_size);
  CheckCleanRun(transfer, in, Mode::kTransfer, expected);
  RunPass(in, Mode::kScanOnly, std::nullopt, scan, scan_fault ? in.buffer_size : kLargeBuffer);
  CheckCleanRun(scan, in, Mode::kScanOnly, expected);
  CheckShownReport(in, scan);

  if (!in.fault) return;
  Run faulty;
  RunPass(in, in.fault_mode, in.fault, faulty, in.buffer_size);
  CheckFaultyRun(faulty, in.fault_mode == Mode::kTransfer ? transfer : scan, in, expected);
}

}  // namespace
}  // namespace morvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::FuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
