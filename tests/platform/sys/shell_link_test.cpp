// Shortcuts as desktop entries: command-line splitting, Exec quoting both ways, saving and
// reading an entry, and files that are no application entry.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/sys/shell_link.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/temp_dir.h"

namespace {

// Backslashes are literal unless a quote follows: 2n of them before a quote give n backslashes and
// the quote opens or closes, 2n+1 give n and a literal quote, so a\\"b c" gives a\b c and a\"b
// gives a"b; "" is one empty word, and an empty line is no words.
TEST(ShellLink, SplitsWindowsCommandLines) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"\"C:\\Program Files\\vq\\vqUpdate.exe\" -auto", {"C:\\Program Files\\vq\\vqUpdate.exe", "-auto"}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"\"\"", {""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::SplitCommandLine(c.line), c.words) << c.line;
}

TEST(ShellLink, ExecLinesRoundTrip) {
  const std::vector<std::vector<std::string>> cases = {
      {"/usr/bin/prog", "-auto"},
      {"/opt/a b/prog", "50%", "$HOME", "back\\slash", "q\"uote"},
      {"/x", ""},
  };
  // ParseExecLine must undo ExecLine for blanks, "%", "$", backslashes, quotes and an empty word
  // alike.
  for (const auto& words : cases) EXPECT_EQ(sys::ParseExecLine(sys::ExecLine(words)), words) << sys::ExecLine(words);
  // The field codes %U and %f are dropped from the words.
  EXPECT_EQ(sys::ParseExecLine("/usr/bin/prog %U --x %f"), (std::vector<std::string>{"/usr/bin/prog", "--x"}));
}

class ShellLinkFiles : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.File(name)) << text; }
  vqtest::TempDir dir_;
};

TEST_F(ShellLinkFiles, SavedLinksReadBack) {
  sys::ShellLink link;
  link.target = "/opt/vq/vqUpdate";
  link.workingDirectory = "/opt/vq";
  link.description = "\xD4\xCB\xD0\xD0";  // GBK "运行"
  ASSERT_TRUE(sys::SaveShellLink(dir_.File("run.desktop"), link));
  sys::ShellLink read;
  ASSERT_TRUE(sys::LoadShellLink(dir_.File("run.desktop"), read));
  EXPECT_EQ(read.target, "/opt/vq/vqUpdate");
  EXPECT_EQ(read.workingDirectory, "/opt/vq");
  // The GBK text given to SaveShellLink is written as UTF-8, and LoadShellLink hands it back as
  // UTF-8.
  EXPECT_EQ(read.description, "\xE8\xBF\x90\xE8\xA1\x8C") << "desktop entries are UTF-8";
}

TEST_F(ShellLinkFiles, LeadingBlanksAndAwkwardArgumentsSurviveSaveAndLoad) {
  sys::ShellLink link;
  link.target = "/opt/vq/vqUpdate";
  link.workingDirectory = " /opt/vq dir";
  link.description = "  two blanks first";
  // Words with an embedded quote, a trailing backslash, both, a blank, and an empty one.
  const std::vector<std::string> words = {"-auto", "q\"uote", "dir\\", "a b\\", "x\\\"y z", "", "%1", "tab\there"};
  for (const auto& w : words) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < w.size(); ++i) {
      std::size_t n = 0;
      while (i < w.size() && w[i] == '\\') ++n, ++i;
      quoted.append(i == w.size() ? 2 * n : w[i] == '"' ? 2 * n + 1 : n, '\\');
      if (i < w.size()) quoted.push_back(w[i]);
    }
    link.arguments += (link.arguments.empty() ? "" : " ") + quoted + "\"";
  }
  // Checking the quoting before saving keeps a fault in this loop apart from a fault in saving or
  // loading.
  ASSERT_EQ(sys::SplitCommandLine(link.arguments), words) << "the fixture's own quoting";
  ASSERT_TRUE(sys::SaveShellLink(dir_.File("odd.desktop"), link));
  sys::ShellLink read;
  ASSERT_TRUE(sys::LoadShellLink(dir_.File("odd.desktop"), read));
  EXPECT_EQ(read.workingDirectory, " /opt/vq dir");
  EXPECT_EQ(read.description, "  two blanks first");
  // The words are compared rather than the text, since the argument text read back may be quoted
  // differently from the text saved.
  EXPECT_EQ(sys::SplitCommandLine(read.arguments), words) << read.arguments;
  // Saved again, the entry is the same file.
  ASSERT_TRUE(sys::SaveShellLink(dir_.File("again.desktop"), read, "odd"));
  // Both files are compared whole, so every field as read back must write the same bytes as
  // before.
  std::ifstream a(dir_.File("odd.desktop")), b(dir_.File("again.desktop"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}

TEST_F(ShellLinkFiles, ALinkThatStartsEnvItselfKeepsItsTarget) {
  // "env env X" starts env: read again after saving, the target must still be env, not X.
  Write("twice.desktop", "[Desktop Entry]\nType=Application\nExec=env /usr/bin/env WINEPREFIX=/w wine\n");
  sys::ShellLink link;
  ASSERT_TRUE(sys::LoadShellLink(dir_.File("twice.desktop"), link));
  // Only the first "env" is taken as the launcher; the second is the program it starts, and what
  // follows it becomes the arguments.
  EXPECT_EQ(link.target, "/usr/bin/env");
  ASSERT_TRUE(sys::SaveShellLink(dir_.File("saved.desktop"), link));
  sys::ShellLink read;
  ASSERT_TRUE(sys::LoadShellLink(dir_.File("saved.desktop"), read));
  EXPECT_EQ(read.target, "/usr/bin/env");
  EXPECT_EQ(sys::SplitCommandLine(read.arguments), (std::vector<std::string>{"WINEPREFIX=/w", "wine"}));
}

// Every target reads back as itself: one that looks like an environment word, one with a "%"
// (started through sh), and ones that are a launcher themselves.
TEST_F(ShellLinkFiles, EveryTargetReadsBackExactly) {
  // The sh script is quoted with the same rules the loader reads, so the cases' argument texts
  // split back to it as one word.
  const std::string shellStart = sys::QuotedCommandLineWord("exec \"$0\" \"$@\"");
  struct Case {
    std::string target;
    std::string arguments;
    // Each entry in this list is the expected word list of the Exec line once the file's own
    // escapes are undone: a plain target is saved as it is, a target with "%" is started through
    // sh -c, and /usr/bin/env, or /bin/sh followed by the script and another word, is put behind
    // an extra "env" so that it is not read as a launcher; /bin/sh with the script as its last
    // word is saved as it is.
    std::vector<std::string> words;  // the Exec line's words as saved
  } cases[] = {
      {"c=/env", "", {"c=/env"}},
      {"%=/env", "-auto", {"sh", "-c", "exec \"$0\" \"$@\"", "%=/env", "-auto"}},
      {"/opt/100%/vqUpdate", "", {"sh", "-c", "exec \"$0\" \"$@\"", "/opt/100%/vqUpdate"}},
      {"/a=b/prog", "x=1", {"/a=b/prog", "x=1"}},
      {"/opt/x/env", "", {"/opt/x/env"}},
      {"/usr/bin/env", "A=1 prog", {"env", "/usr/bin/env", "A=1", "prog"}},
      {"/bin/sh", "-c " + shellStart + " /x", {"env", "/bin/sh", "-c", "exec \"$0\" \"$@\"", "/x"}},
      {"/bin/sh", "-c " + shellStart, {"/bin/sh", "-c", "exec \"$0\" \"$@\""}},
  };
  for (const Case& c : cases) {
    sys::ShellLink link;
    link.target = c.target;
    link.arguments = c.arguments;
    ASSERT_TRUE(sys::SaveShellLink(dir_.File("t.desktop"), link));
    std::ifstream in(dir_.File("t.desktop"));
    std::string line, exec;
    while (std::getline(in, line))
      if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    // In the file a backslash takes the next character as it stands, so "\\\\" becomes "\\"; what
    // is left is the Exec quoting that ParseExecLine reads.
    std::string unescaped;  // the file's own escaping of "\\"
    for (std::size_t i = 0; i < exec.size(); ++i)
      unescaped += exec[i] == '\\' && i + 1 < exec.size() ? exec[++i] : exec[i];
    EXPECT_EQ(sys::ParseExecLine(unescaped), c.words) << exec;
    sys::ShellLink read;
    ASSERT_TRUE(sys::LoadShellLink(dir_.File("t.desktop"), read)) << c.target;
    EXPECT_EQ(read.target, c.target);
    EXPECT_EQ(sys::SplitCommandLine(read.arguments), sys::SplitCommandLine(c.arguments)) << c.target;
  }
}

TEST_F(ShellLinkFiles, TargetIsTheProgramTheExecLineStarts) {
  // A program found in PATH.
  mkdir(dir_.File("bin").c_str(), 0755);
  Write("bin/quote", "#!/bin/sh\n");
  chmod(dir_.File("bin/quote").c_str(), 0755);
  // PATH points only at the temp bin folder, so the bare name "quote" resolves to the executable
  // script made there; EnvGuard puts the variable back afterwards.
  vqtest::EnvGuard env;
  env.Set("PATH", dir_.File("bin"));

  struct Case {
    const char* file;
    std::string text;
    std::string target;  // empty: no link
  } cases[] = {
      {"a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=quote --x %f\n", dir_.File("bin/quote")},
      {"b.desktop", "[Desktop Entry]\nType=Application\nExec=env WINEPREFIX=/w \"/opt/Tdx W/TdxW\" %u\n",
       "/opt/Tdx W/TdxW"},
      {"c.desktop", "[Desktop Entry]\nType=Link\nURL=http://x/\n", ""},
      {"d.desktop", "[Desktop Entry]\nType=Application\nName=NoExec\n", ""},
      {"e.desktop", "[Other Group]\nType=Application\nExec=/bin/x\n", ""},
      {"f.txt", "just text\n", ""},
  };
  for (const auto& c : cases) {
    Write(c.file, c.text);
    sys::ShellLink link;
    EXPECT_EQ(sys::LoadShellLink(dir_.File(c.file), link), !c.target.empty()) << c.file;
    // When loading fails, the target is left empty.
    EXPECT_EQ(link.target, c.target) << c.file;
  }
  sys::ShellLink none;
  EXPECT_FALSE(sys::LoadShellLink(dir_.File("missing.desktop"), none));
}

}  // namespace
