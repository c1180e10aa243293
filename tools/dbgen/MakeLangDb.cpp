// make-lang-db: builds the language databases from the text tables under resources/lang.
//   make-lang-db <output folder> <topic.tsv>...
// Each topic file is UTF-8 with the header "key<TAB>en<TAB>fr" and one text per line. In texts,
// "\n", "\t" and "\\" stand for a line break, a tab and a backslash. Lines that are blank or begin
// with "#" are skipped. A French text left empty takes the English one, so no button or caption
// goes blank in French. A key found twice (without regard to case, as lookups compare keys) is an
// error naming both places, and so is a line without exactly three fields.
//
// Writes "QV_English [en].mdb" and "QV_French [fr].mdb": LangMaster holds the file's own language,
// Strings holds a column per language named by its LangID (the French file carries the English
// column too, which loading requires), ModuleID names the topic and QuorvelProduct is 'QV'.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ToolDb.h"

namespace {

struct Text {
  std::string key, en, fr, module, where;
};

struct Language {
  const char* langId;
  const char* langCode;
  int fontCharset;
  int locale;
  const char* fontName;
  int fontSize;  // 0: the language asks for no size of its own
};

// Both languages read well at any size: they name no size, so picking one in the preferences
// keeps the interface size the user has.
const Language kEnglish{"English en", "English [en]", 0, 1033, "Arial", 0};
const Language kFrench{"French fr", "French [fr]", 0, 1036, "Arial", 0};

std::string Unescape(const std::string& field, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) throw std::runtime_error(where + ": text ends with a lone backslash");
    switch (field[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: throw std::runtime_error(where + ": unknown escape \\" + field[i]);
    }
  }
  return out;
}

std::string Folded(const std::string& key) {
  std::string out = key;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void ReadTopic(const std::string& path, std::vector<Text>* texts, std::map<std::string, size_t>* seen) {
  std::string content = qv::tools::ReadTextFile(path);
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  const std::string module = std::filesystem::path(path).stem().string();
  size_t pos = 0;
  int lineNo = 0;
  bool header = true;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path + ":" + std::to_string(lineNo);
    if (header) {
      if (line != "key\ten\tfr") throw std::runtime_error(where + ": the first line must be \"key<TAB>en<TAB>fr\"");
      header = false;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() != 3) throw std::runtime_error(where + ": expected key, English and French separated by tabs");
    Text text{fields[0], Unescape(fields[1], where), Unescape(fields[2], where), module, where};
    if (text.key.empty()) throw std::runtime_error(where + ": empty key");
    if (text.fr.empty()) text.fr = text.en;
    auto [it, added] = seen->emplace(Folded(text.key), texts->size());
    if (!added)
      throw std::runtime_error(where + ": key \"" + text.key + "\" is already defined at " +
                               (*texts)[it->second].where);
    texts->push_back(std::move(text));
  }
  if (header) throw std::runtime_error(path + ": empty file");
}

void WriteLanguage(const std::string& folder, const Language& lang, const std::vector<Text>& texts) {
  const bool english = &lang == &kEnglish;
  qv::tools::ToolDb db(folder + "/QV_" + lang.langCode + ".mdb");
  db.Exec("BEGIN");
  db.Exec(
      "CREATE TABLE LangMaster (LangID TEXT COLLATE NOCASE NOT NULL, LangCode TEXT COLLATE NOCASE NOT NULL,"
      " FontCharset INTEGER, Locale INTEGER, FontName TEXT COLLATE NOCASE, FontSize INTEGER)");
  std::string columns = "\"English en\" TEXT COLLATE NOCASE";
  if (!english) columns += ", \"" + std::string(lang.langId) + "\" TEXT COLLATE NOCASE";
  db.Exec("CREATE TABLE Strings (VariableName TEXT COLLATE NOCASE NOT NULL, " + columns +
          ", ModuleID TEXT COLLATE NOCASE, QuorvelProduct TEXT COLLATE NOCASE, UNIQUE (VariableName, QuorvelProduct))");
  {
    qv::tools::Statement master(db, "INSERT INTO LangMaster VALUES (?, ?, ?, ?, ?, ?)");
    master.Bind(1, lang.langId).Bind(2, lang.langCode).Bind(3, lang.fontCharset).Bind(4, lang.locale);
    master.Bind(5, lang.fontName);
    if (lang.fontSize > 0)
      master.Bind(6, lang.fontSize);
    else
      master.BindNull(6);
    master.Run();
  }
  {
    qv::tools::Statement insert(
        db, english ? "INSERT INTO Strings VALUES (?, ?, ?, 'QV')" : "INSERT INTO Strings VALUES (?, ?, ?, ?, 'QV')");
    for (const Text& text : texts) {
      insert.Bind(1, text.key).Bind(2, text.en);
      if (!english) insert.Bind(3, text.fr);
      insert.Bind(english ? 3 : 4, text.module).Run();
    }
  }
  db.Exec("COMMIT");
  db.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make-lang-db <output folder> <topic.tsv>...\n");
    return 2;
  }
  try {
    std::vector<std::string> files(argv + 2, argv + argc);
    std::sort(files.begin(), files.end());
    std::vector<Text> texts;
    std::map<std::string, size_t> seen;
    for (const std::string& file : files) ReadTopic(file, &texts, &seen);
    std::filesystem::create_directories(argv[1]);
    WriteLanguage(argv[1], kEnglish, texts);
    WriteLanguage(argv[1], kFrench, texts);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-lang-db: %s\n", e.what());
    return 1;
  }
  return 0;
}
