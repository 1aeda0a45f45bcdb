// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer_street_names.h"

#include "cp1251.h"
#include "file_system.h"
#include "markers.h"
#include "text_line_reader.h"
#include "text_line_writer.h"
#include "type_list.h"

namespace morvane {
namespace {

// Values never run past this many characters.
constexpr std::size_t kMaxValue = 9999;

// The value starting at 1-based character `from`; empty past the line's end.
std::string_view ValueFrom(std::string_view line, std::size_t from, std::size_t max = kMaxValue) {
  if (line.size() < from) return {};
  return line.substr(from - 1, max);
}

// The program's messages, written here in UTF-8 and kept in Windows-1251.
struct Messages {
  std::string coordinates = Utf8ToCp1251(" Координати: ");
  std::string found = Utf8ToCp1251("Найдено несовпадений: ");
  std::string result_before = Utf8ToCp1251("Полученый файл результата ");
  std::string result_after = Utf8ToCp1251(
      " необходимо открыть в редакторе GpsMapEdit и пересохранить. Эта операция вернет строкам "
      "правильное местоположение. ");
};

const Messages& Text() {
  static const Messages messages;
  return messages;
}

struct SectionState {
  bool InPolyline = false;
  bool HasStreetDesc = false;
  bool TypeListed = false;
  std::string StreetDescValue;
  std::string LabelValue;
  std::string Data0Value;

  // Keeps the strings' storage for the next section.
  void Clear() {
    InPolyline = HasStreetDesc = TypeListed = false;
    StreetDescValue.clear();
    LabelValue.clear();
    Data0Value.clear();
  }
};

std::size_t BufferSize(const fs::FileSystem& system, std::size_t own) {
  const std::size_t size = system.BufferSize();
  return size == 0 ? own : size;
}

class Pass {
 public:
  Pass(fs::FileSystem& system, Mode mode, std::string_view type_list, RunLog& log)
      : system_(system),
        transfer_(mode == Mode::kTransfer),
        type_list_(type_list),
        log_(log),
        reader_(BufferSize(system, TextLineReader::kBufferSize)),
        writer_(BufferSize(system, TextLineWriter::kBufferSize)) {}

  void Run(const std::string& input_path) {
    const std::string output_path = OutputPathFor(input_path);
    if (transfer_) writer_.Open(system_, output_path);
    reader_.Open(system_, input_path);
    LineHits hits;
    while (!reader_.AtEnd()) {
      const std::string_view line = reader_.ReadLine(hits);
      HandleLine(line, FindMarkers(line, hits));
    }
    AppendClosingLines(output_path);
    reader_.Close();
    if (transfer_) writer_.Close();
  }

 private:
  void HandleLine(std::string_view line, unsigned markers) {
    if (markers & kPolylineMarker) state_.InPolyline = true;
    if (state_.InPolyline) TakeValues(line, markers);
    if (!(markers & kEndMarker)) {
      if (transfer_) writer_.WriteLine(line);
      return;
    }
    EndSection();
  }

  void TakeValues(std::string_view line, unsigned markers) {
    if (markers & kStreetDescMarker) {
      state_.HasStreetDesc = true;
      state_.StreetDescValue.assign(ValueFrom(line, 12));
    }
    if (markers & kLabelMarker) state_.LabelValue.assign(ValueFrom(line, 7));
    if (markers & kTypeMarker) {
      const std::string_view type_value = ValueFrom(line, 6, 10);
      if (type_list_.Lists(type_value)) state_.TypeListed = true;
    }
    if (markers & kData0Marker) state_.Data0Value.assign(ValueFrom(line, 7));
  }

  void EndSection() {
    if (state_.HasStreetDesc && state_.StreetDescValue != state_.LabelValue) {
      ++mismatch_count_;
      report_.assign(state_.StreetDescValue);
      report_ += Text().coordinates;
      report_ += state_.Data0Value;
      log_.Append(report_);
    }
    if (transfer_ && !state_.HasStreetDesc && state_.InPolyline && state_.TypeListed &&
        !state_.LabelValue.empty()) {
      report_.assign("StreetDesc=");
      report_ += state_.LabelValue;
      writer_.WriteLine(report_);
    }
    state_.Clear();
    if (transfer_) {
      writer_.WriteLine("[END]");
      writer_.WriteLine("");
    }
  }

  void AppendClosingLines(const std::string& output_path) {
    log_.Append(Text().found + std::to_string(mismatch_count_));
    log_.Append("");
    log_.Append(Text().result_before + Utf8ToCp1251(fs::FileNamePart(output_path)) +
                Text().result_after);
  }

  fs::FileSystem& system_;
  const bool transfer_;
  TypeList type_list_;
  RunLog& log_;
  TextLineReader reader_;
  TextLineWriter writer_;
  SectionState state_;
  std::string report_;  // scratch for composed lines
  unsigned long long mismatch_count_ = 0;
};

}  // namespace

std::string OutputPathFor(const std::string& input_path) { return input_path + "_out.mp"; }

void TransferStreetNames(const std::string& input_path, Mode mode, std::string_view type_list,
                         RunLog& log) {
  TransferStreetNames(fs::HostFileSystem(), input_path, mode, type_list, log);
}

void TransferStreetNames(fs::FileSystem& system, const std::string& input_path, Mode mode,
                         std::string_view type_list, RunLog& log) {
  Pass(system, mode, type_list, log).Run(input_path);
}

}  // namespace morvane
