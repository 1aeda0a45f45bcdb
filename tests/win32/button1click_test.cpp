// SPDX-License-Identifier: GPL-3.0-or-later
// The runs a click on Button1 starts, with the open dialog and the message
// box behind their seams, then once through the real ones.
#include <gtest/gtest.h>
#include <windows.h>
// Needs the types windows.h declares.
#include <commdlg.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

#include "code_page_maps.h"
#include "file_dialog.h"
#include "form_description.h"
#include "line_list_log.h"
#include "long_folder_win32.h"
#include "memory_file_system.h"
#include "morvane/cp1251.h"
#include "morvane/transfer_street_names.h"
#include "test_support.h"
#include "text.h"
#include "window_support.h"

namespace morvane::testing {
namespace {

using win32::WindowText;

// What transfer mode adds to kMap's first street.
const std::string kAddressAdded = Cp("StreetDesc=проспект Победы\r\n");

// What the pass itself writes for kMap with `types`, in a folder of its own.
std::string PassOutput(const std::string& types) {
  ScratchFolder folder;
  WriteBytes(folder.File("map.mp"), kMap);
  LineListLog ignored;
  TransferStreetNames(folder.File("map.mp"), Mode::kTransfer, Cp(types), ignored);
  return ReadBytes(folder.File("map.mp_out.mp"));
}

bool IsWaitCursor(HCURSOR cursor) { return cursor == ::LoadCursorW(nullptr, IDC_WAIT); }

struct Run : ::testing::Test {
  ScratchFolder folder;
  Window window;
  MessageBoxRecorder& boxes = window.boxes;

  void SetUp() override { WriteBytes(folder.File("map.mp"), kMap); }
  void SetText(HWND control, const std::string& utf8) {
    ::SetWindowTextW(control, W(utf8).c_str());
  }
};

TEST_F(Run, TransferWritesTheOutputAndReports) {
  window.Run(folder.File("map.mp"));
  EXPECT_EQ(window.MemoLines(), RunLines("map.mp", 1));
  const std::string output = ReadBytes(folder.File("map.mp_out.mp"));
  EXPECT_NE(output.find(kAddressAdded), std::string::npos);
  // The type list the window starts with.
  const form::FormDescription& design = form::kForm1;
  EXPECT_EQ(output, PassOutput(design.components[form::FindComponent(design, "Edit1")].text));
  EXPECT_EQ(folder.Listing(), "map.mp map.mp_out.mp");
  EXPECT_EQ(window.dialog->shown, std::vector<std::wstring>{L""});
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Run, ScanOnlyWritesNothing) {
  ::SendMessageW(window.form.CheckBox1, BM_CLICK, 0, 0);
  ASSERT_EQ(::SendMessageW(window.form.CheckBox1, BM_GETCHECK, 0, 0), BST_CHECKED);
  window.Run(folder.File("map.mp"));
  EXPECT_EQ(window.MemoLines(), RunLines("map.mp"));
  EXPECT_EQ(folder.Listing(), "map.mp");
}

TEST_F(Run, CancelChangesNothing) {
  SetText(window.form.Memo1, "typed by hand");
  window.Run(std::nullopt);
  EXPECT_EQ(window.dialog->shown.size(), 1u);
  EXPECT_EQ(WindowText(window.form.Memo1), L"typed by hand");
  EXPECT_EQ(folder.Listing(), "map.mp");
}

TEST_F(Run, TwoRunsAppendBelowTheText) {
  WriteBytes(folder.File("b.mp"), kMap);
  SetText(window.form.Memo1, "typed by hand");
  window.Run(folder.File("map.mp"));
  window.Run(folder.File("b.mp"));
  std::vector<std::wstring> expected{L"typed by hand"};
  for (const char* name : {"map.mp", "b.mp"}) {
    for (const std::wstring& line : RunLines(name, 1)) expected.push_back(line);
  }
  EXPECT_EQ(window.MemoLines(), expected);
  // The dialog showed the path chosen last.
  EXPECT_EQ(window.dialog->shown, (std::vector<std::wstring>{L"", W(folder.File("map.mp"))}));
}

// Edit1's text is the type list, as the user left it.
TEST_F(Run, TakesTheTypeList) {
  const struct {
    const char* types;
    bool address_added;
  } cases[] = {{"", false}, {"0x1 0x2", false}, {"0x6", true}, {"улица 0x6", true}};
  for (const auto& each : cases) {
    SetText(window.form.Edit1, each.types);
    window.Run(folder.File("map.mp"));
    const std::string output = ReadBytes(folder.File("map.mp_out.mp"));
    EXPECT_EQ(output.find(kAddressAdded) != std::string::npos, each.address_added) << each.types;
    EXPECT_EQ(output, PassOutput(each.types)) << each.types;
  }
  // An empty list still reports the mismatch.
  EXPECT_EQ(window.MemoLines().at(0), Report("map.mp").at(0));
}

// A missing input: the error box, no output left behind, the lines of the
// run before kept, and the window goes on working.
TEST_F(Run, MissingInputShowsTheErrorBox) {
  window.Run(folder.File("map.mp"));
  std::filesystem::remove(PathFromUtf8(folder.File("map.mp_out.mp")));
  window.Run(folder.File("missing.mp"));
  ASSERT_EQ(boxes.calls.size(), 1u);
  // The message, then the file it concerns.
  EXPECT_EQ(boxes.calls[0].text, L"File not found.\n" + W(folder.File("missing.mp")));
  EXPECT_EQ(boxes.calls[0].caption, L"Morvane");
  EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(boxes.calls[0].owner, window.form.Handle());
  EXPECT_EQ(folder.Listing(), "map.mp");
  EXPECT_EQ(window.MemoLines(), RunLines("map.mp", 1));
  EXPECT_FALSE(IsWaitCursor(::GetCursor()));
  window.Run(folder.File("map.mp"));
  EXPECT_EQ(window.MemoLines().size(), 2 * RunLines("map.mp", 1).size());
}

TEST_F(Run, MissingFolderIsAnInvalidFilename) {
  for (const bool scan_only : {false, true}) {
    ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, scan_only ? BST_CHECKED : BST_UNCHECKED, 0);
    window.Run(folder.File("missing/map.mp"));
    ASSERT_EQ(boxes.calls.size(), 1u) << scan_only;
    EXPECT_EQ(boxes.calls[0].text, L"Invalid filename.\n" + W(folder.File("missing/map.mp")));
    EXPECT_EQ(folder.Listing(), "map.mp");
    EXPECT_EQ(WindowText(window.form.Memo1), L"");
    boxes.calls.clear();
  }
}

// Whatever a run throws is shown and the window lives on: running out of
// memory says so, other failures show their text.
TEST_F(Run, NothingLeavesTheWindowProcedure) {
  struct ThrowingDialog : ScriptedDialog {
    std::function<void()> thrower;
    std::optional<std::vector<std::wstring>> Ask(HWND owner, const std::wstring& last) override {
      if (thrower) thrower();
      return ScriptedDialog::Ask(owner, last);
    }
  };
  auto* dialog = new ThrowingDialog;
  TForm1 form{
      std::unique_ptr<win32::OpenDialog>(dialog), fs::HostFileSystem(), {}, boxes.Function()};
  dialog->thrower = [] { throw std::bad_alloc(); };
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
  dialog->thrower = [] { throw std::runtime_error("The open dialog failed: error 0x3003"); };
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
  dialog->thrower = [] { throw 42; };
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].text, L"Out of memory.");
  EXPECT_EQ(boxes.calls[1].text, L"The open dialog failed: error 0x3003.");
  EXPECT_EQ(boxes.calls[2].text, L"Unexpected error.");
  for (const MessageBoxCall& call : boxes.calls) EXPECT_EQ(call.caption, L"Morvane");
  dialog->thrower = nullptr;
  dialog->answers.push_back(W(folder.File("map.mp")));
  ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
  EXPECT_EQ(EditLines(form.Memo1), RunLines("map.mp", 1));
}

// Each map's report in its own code page.
TEST_F(Run, ReportInEveryMapsCodePage) {
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  for (const auto& c : CodePageMaps()) {
    SetText(window.form.Memo1, "");
    WriteBytes(folder.File("map.mp"), MapBytes(c));
    window.Run(folder.File("map.mp"));
    EXPECT_EQ(window.MemoLines().at(0), W(c.shown)) << c.name;
  }
}

// The output's name whole in the closing line, as Windows gives it.
TEST_F(Run, ClosingLineNamesTheOutputWhole) {
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  for (const std::string name : {"道路.mp", "łódź.mp"}) {
    SetText(window.form.Memo1, "");
    WriteBytes(folder.File(name), kMap);
    window.Run(folder.File(name));
    EXPECT_EQ(window.MemoLines(), RunLines(name)) << name;
  }
}

// A map whose path passes MAX_PATH, as the open dialog hands it over.
TEST_F(Run, MapPastMaxPath) {
  const LongFolder long_folder(folder, 300);
  const std::string map = long_folder.File("map.mp");
  WriteBytes(LongFolder::VerbatimUtf8(map), kMap);
  window.Run(map);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(window.MemoLines(), RunLines("map.mp", 1));
  EXPECT_NE(ReadBytes(LongFolder::VerbatimUtf8(map + "_out.mp")).find(kAddressAdded),
            std::string::npos);
  EXPECT_EQ(long_folder.Listing(), "map.mp map.mp_out.mp");
}

// An output another program holds: the box says so, in the window's words.
TEST_F(Run, HeldOutputShowsWhatToDo) {
  WriteBytes(folder.File("map.mp_out.mp"), "earlier output");
  const HANDLE other =
      ::CreateFileW(PathFromUtf8(folder.File("map.mp_out.mp")).c_str(), GENERIC_READ, 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  window.Run(folder.File("map.mp"));
  ::CloseHandle(other);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, L"I/O error 32.\n" + W(folder.File("map.mp_out.mp")) +
                                     L"\nФайл открыт в другой программе. Закройте его там и "
                                     L"повторите попытку.");
  EXPECT_EQ(ReadBytes(folder.File("map.mp_out.mp")), "earlier output");
  EXPECT_EQ(folder.Listing(), "map.mp map.mp_out.mp");
}

// A run that fails after it has reported: the box in the words every front
// end uses, the lines kept, no file left behind, and the window goes on.
TEST(Button1Click, FailureInTheMiddle) {
  const struct {
    int code;
    const wchar_t* text;
  } cases[] = {{1005, L"I/O error 1005."},
               {kOutOfMemory, L"Out of memory."},
               {kNoKnownFailure, L"Unexpected error."}};
  for (const auto& c : cases) {
    MemoryFileSystem files;
    std::string map = kMap;
    while (map.size() < 64 * 1024) map += "; filler\r\n";
    files.AddFile("/maps/map.mp", map);
    files.LimitReads(4096);
    files.FailAt({Call::kReadSome, 3, c.code});
    Window window(files);
    MessageBoxRecorder& boxes = window.boxes;
    window.Run(std::wstring(L"/maps/map.mp"));
    ASSERT_EQ(boxes.calls.size(), 1u) << c.code;
    EXPECT_EQ(boxes.calls[0].text, std::wstring(c.text) + L"\n/maps/map.mp");
    EXPECT_EQ(boxes.calls[0].caption, L"Morvane");
    EXPECT_EQ(window.MemoLines(), std::vector<std::wstring>{Report("map.mp").at(0)});
    EXPECT_EQ(files.Listing(), "map.mp");
    EXPECT_EQ(files.open_files(), 0);
    window.Run(std::wstring(L"/maps/map.mp"));
    EXPECT_EQ(window.MemoLines().size(), 1 + RunLines("map.mp", 1).size()) << c.code;
  }
}

// The wait cursor shows while the report goes into Memo1, and goes after.
TEST_F(Run, WaitCursorDuringTheRun) {
  static HWND memo;
  static std::vector<bool> waiting;
  memo = window.form.Memo1;
  waiting.clear();
  const HOOKPROC watch = [](int code, WPARAM wparam, LPARAM lparam) -> LRESULT {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->hwnd == memo && sent->message == EM_REPLACESEL) {
      waiting.push_back(IsWaitCursor(::GetCursor()));
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  };
  const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, watch, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  window.Run(folder.File("map.mp"));
  ::UnhookWindowsHookEx(hook);
  EXPECT_EQ(waiting, (std::vector<bool>{true, true}))
      << "the report in one insertion and the counts in another, under the wait cursor";
  EXPECT_FALSE(IsWaitCursor(::GetCursor()));
}

// A hundred thousand mismatches come out whole; bench/ times them.
TEST_F(Run, HundredThousandLines) {
  WriteBytes(folder.File("big.mp"), MismatchingStreets(100000));
  ::SendMessageW(window.form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  window.Run(folder.File("big.mp"));
  const std::vector<std::wstring> lines = window.MemoLines();
  ASSERT_EQ(lines.size(), 100004u);
  EXPECT_EQ(::SendMessageW(window.form.Memo1, EM_GETLINECOUNT, 0, 0), 100004);
  EXPECT_EQ(lines[99999], W("b Координати: (1,2)"));
  EXPECT_EQ(lines[100000], W("Найдено несовпадений: 100000"));
  // The newest lines are in view.
  EXPECT_GT(::SendMessageW(window.form.Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 99000);
}

// The texts of a window's children of class `name`.
std::vector<std::wstring> ChildTexts(HWND window, const wchar_t* name) {
  std::vector<std::wstring> texts;
  for (HWND child = ::FindWindowExW(window, nullptr, name, nullptr); child != nullptr;
       child = ::FindWindowExW(window, child, name, nullptr)) {
    if (::IsWindowVisible(child)) texts.push_back(WindowText(child));
  }
  return texts;
}

// The real error box: modal, the error icon, only OK, and the message.
TEST(RealBoxes, ErrorBox) {
  ScratchFolder folder;
  Window window(fs::HostFileSystem(), {}, Window::Boxes::kReal);
  bool form_disabled = false;
  std::vector<std::wstring> texts, buttons;
  WhileModal answer([&] {
    const HWND box = FindDialog(L"Morvane");
    if (box == nullptr) return false;
    form_disabled = !::IsWindowEnabled(window.form.Handle());
    texts = ChildTexts(box, L"Static");
    buttons = ChildTexts(box, L"Button");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
  });
  window.Run(folder.File("missing.mp"));
  ASSERT_TRUE(answer.done());
  EXPECT_TRUE(form_disabled);
  // The message, and on the next line the file it concerns.
  const std::wstring text = L"File not found.\n" + W(folder.File("missing.mp"));
  EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end());
  EXPECT_EQ(buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_TRUE(::IsWindowEnabled(window.form.Handle()));
}

// The real dialog: a typed path is taken, the path chosen last is shown
// again, a cancel does nothing, and neither file nor folder need exist.
TEST(RealBoxes, OpenDialog) {
  ScratchFolder folder;
  WriteBytes(folder.File("map.mp"), kMap);
  MessageBoxRecorder boxes;
  TForm1 form(std::make_unique<win32::OpenDialog>(), fs::HostFileSystem(), {}, boxes.Function());
  form.Show(SW_SHOWNORMAL);
  ::SendMessageW(form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
  {
    bool read_only_box = true, resizable = false;
    WhileModal answer(AnswerFileDialog(L"Open", folder.File("map.mp"), [&](HWND dialog) {
      constexpr int kReadOnlyBox = 0x410;
      const HWND box = ::GetDlgItem(dialog, kReadOnlyBox);
      read_only_box = box != nullptr && ::IsWindowVisible(box);
      resizable = (::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
    }));
    ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
    ASSERT_TRUE(answer.done());
    EXPECT_FALSE(read_only_box);
    EXPECT_TRUE(resizable);
    EXPECT_EQ(EditLines(form.Memo1), RunLines("map.mp"));
  }
  {
    std::wstring shown_folder(MAX_PATH, L'\0'), shown_name;
    WhileModal answer(AnswerFileDialog(L"Open", std::nullopt, [&](HWND dialog) {
      shown_name = WindowText(FileNameBox(dialog));
      const LRESULT length = ::SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH,
                                            reinterpret_cast<LPARAM>(shown_folder.data()));
      shown_folder.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    }));
    ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(shown_name, L"map.mp");
    EXPECT_EQ(::lstrcmpiW(shown_folder.c_str(), W(Utf8FromPath(folder.path())).c_str()), 0)
        << win32::Utf8FromWide(shown_folder);
    EXPECT_EQ(EditLines(form.Memo1), RunLines("map.mp"));
    EXPECT_EQ(folder.Listing(), "map.mp");
  }
  {
    ::SendMessageW(form.CheckBox1, BM_SETCHECK, BST_UNCHECKED, 0);
    WhileModal answer(AnswerFileDialog(L"Open", folder.File("missing\\map.mp")));
    ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
    ASSERT_TRUE(answer.done());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, L"Invalid filename.\n" + W(folder.File("missing\\map.mp")));
    EXPECT_EQ(form.OpenDialog1->FileName(), W(folder.File("missing\\map.mp")));
    EXPECT_EQ(folder.Listing(), "map.mp");
  }
  {
    // Several maps at once, by their names in quotes, as a selection in the
    // list types them.
    ::SendMessageW(form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
    WriteBytes(folder.File("two.mp"), kMap);
    ::SetWindowTextW(form.Memo1, L"");
    WhileModal answer(AnswerFileDialog(L"Open", "\"map.mp\" \"two.mp\""));
    ::SendMessageW(form.Button1, BM_CLICK, 0, 0);
    ASSERT_TRUE(answer.done());
    const std::vector<std::wstring> chosen = form.OpenDialog1->FileNames();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(::lstrcmpiW(chosen[0].c_str(), W(folder.File("map.mp")).c_str()), 0);
    EXPECT_EQ(::lstrcmpiW(chosen[1].c_str(), W(folder.File("two.mp")).c_str()), 0);
    EXPECT_EQ(EditLines(form.Memo1).front(), L"==> " + chosen[0] + L" <==");
  }
}

// What a dialog that takes several files leaves in its buffer: one whole
// path, or the folder and then each name.
TEST(OpenDialog, ChosenPaths) {
  struct Case {
    std::wstring buffer;  // NULs as '|'
    std::vector<std::wstring> paths;
  };
  const Case cases[] = {
      {L"C:\\maps\\a.mp||", {L"C:\\maps\\a.mp"}},
      {L"C:\\maps|a.mp|b.mp||", {L"C:\\maps\\a.mp", L"C:\\maps\\b.mp"}},
      {L"C:\\|a.mp|b.mp||", {L"C:\\a.mp", L"C:\\b.mp"}},
      {L"||", {}},
  };
  for (const Case& each : cases) {
    std::vector<wchar_t> buffer(each.buffer.begin(), each.buffer.end());
    buffer.resize(buffer.size() + 8, L'\0');  // the rest of the room
    std::replace(buffer.begin(), buffer.end(), L'|', L'\0');
    EXPECT_EQ(win32::ChosenPaths(buffer), each.paths) << win32::Utf8FromWide(each.buffer);
  }
}

TEST(Application, RunEndsWhenTheMainWindowCloses) {
  win32::Application application;
  TForm1 form;
  form.Show(SW_SHOWNORMAL);
  ::PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
  form.QuitWhenDestroyed();
  EXPECT_EQ(application.Run([&form](MSG& message) { return form.TranslateKey(message); }), 0);
  EXPECT_EQ(form.Handle(), nullptr);
}

}  // namespace
}  // namespace morvane::testing
