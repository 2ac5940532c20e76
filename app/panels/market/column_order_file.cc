#include "app/panels/market/column_order_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace market {
namespace {

constexpr char kRoot[] = "gridcolumnorder";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n";

struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Element> children;
};

std::filesystem::path PathOf(const std::wstring& file) {
  return std::filesystem::path(sysapi::WideToUtf8(sysapi::NormalizeSeparators(file)));
}

// A small reader of the elements and attributes of a document (text,
// comments and processing instructions are skipped). False on a malformed
// document.
class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  bool ReadDocument(std::vector<Element>* top) {
    while (true) {
      SkipMisc();
      if (p_ >= s_.size())
        return true;
      if (s_[p_] != '<')
        return false;
      Element e;
      if (!ReadElement(&e))
        return false;
      top->push_back(std::move(e));
    }
  }

 private:
  void SkipSpace() {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_])))
      ++p_;
  }
  // Spaces, text, "<?...?>" and "<!...>".
  void SkipMisc() {
    while (p_ < s_.size()) {
      if (s_.compare(p_, 2, "<?") == 0) {
        const size_t e = s_.find("?>", p_);
        p_ = e == std::string::npos ? s_.size() : e + 2;
      } else if (s_.compare(p_, 4, "<!--") == 0) {
        const size_t e = s_.find("-->", p_);
        p_ = e == std::string::npos ? s_.size() : e + 3;
      } else if (s_.compare(p_, 2, "<!") == 0) {
        const size_t e = s_.find('>', p_);
        p_ = e == std::string::npos ? s_.size() : e + 1;
      } else if (s_[p_] != '<') {
        ++p_;
      } else {
        return;
      }
    }
  }
  std::string ReadName() {
    const size_t b = p_;
    while (p_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[p_])) && s_[p_] != '>' &&
           s_[p_] != '/' && s_[p_] != '=')
      ++p_;
    return s_.substr(b, p_ - b);
  }
  bool ReadElement(Element* e) {
    ++p_;  // '<'
    e->name = ReadName();
    if (e->name.empty())
      return false;
    while (true) {
      SkipSpace();
      if (p_ >= s_.size())
        return false;
      if (s_.compare(p_, 2, "/>") == 0) {
        p_ += 2;
        return true;
      }
      if (s_[p_] == '>') {
        ++p_;
        break;
      }
      std::string name = ReadName();
      SkipSpace();
      if (name.empty() || p_ >= s_.size() || s_[p_] != '=')
        return false;
      ++p_;
      SkipSpace();
      if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\''))
        return false;
      const char quote = s_[p_++];
      const size_t end = s_.find(quote, p_);
      if (end == std::string::npos)
        return false;
      e->attributes.emplace_back(std::move(name), Unescape(s_.substr(p_, end - p_)));
      p_ = end + 1;
    }
    while (true) {
      SkipMisc();
      if (p_ >= s_.size())
        return false;
      if (s_.compare(p_, 2, "</") == 0) {
        p_ += 2;
        const std::string name = ReadName();
        SkipSpace();
        if (name != e->name || p_ >= s_.size() || s_[p_] != '>')
          return false;
        ++p_;
        return true;
      }
      Element child;
      if (!ReadElement(&child))
        return false;
      e->children.push_back(std::move(child));
    }
  }
  static std::string Unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '&') {
        static const std::pair<const char*, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool done = false;
        for (const auto& [entity, c] : kEntities) {
          if (v.compare(i, std::strlen(entity), entity) == 0) {
            out += c;
            i += std::strlen(entity) - 1;
            done = true;
            break;
          }
        }
        if (done)
          continue;
      }
      out += v[i];
    }
    return out;
  }

  const std::string& s_;
  size_t p_ = 0;
};

std::string Escape(const std::string& v) {
  std::string out;
  for (char c : v) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void WriteElement(const Element& e, int depth, std::string* out) {
  out->append(static_cast<size_t>(depth) * 4, ' ');
  *out += "<" + e.name;
  for (const auto& [name, value] : e.attributes)
    *out += " " + name + "=\"" + Escape(value) + "\"";
  if (e.children.empty()) {
    *out += " />\n";
    return;
  }
  *out += ">\n";
  for (const Element& c : e.children)
    WriteElement(c, depth + 1, out);
  out->append(static_cast<size_t>(depth) * 4, ' ');
  *out += "</" + e.name + ">\n";
}

bool LoadFile(const std::wstring& file, std::vector<Element>* top) {
  std::ifstream in(PathOf(file), std::ios::binary);
  if (!in)
    return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  Reader reader(text);
  return reader.ReadDocument(top) && !top->empty();
}

const std::string* FindAttribute(const Element& e, const char* name) {
  for (const auto& [n, v] : e.attributes) {
    if (n == name)
      return &v;
  }
  return nullptr;
}

}  // namespace

std::string ReadColumnOrder(const std::wstring& file, const std::wstring& key) {
  std::vector<Element> top;
  if (file.empty() || key.empty() || !LoadFile(file, &top))
    return "-1";
  const std::string name = sysapi::WideToGbk(key);
  for (const Element& e : top) {
    if (e.name == name) {
      const std::string* cols = FindAttribute(e, "cols");
      return cols ? *cols : "-1";
    }
  }
  for (const Element& root : top) {
    if (root.name != kRoot)
      continue;
    for (const Element& e : root.children) {
      if (e.name == name) {
        const std::string* cols = FindAttribute(e, "cols");
        return cols ? *cols : "-1";
      }
    }
  }
  return "-1";
}

bool ParseColumnOrder(const std::string& cols, std::vector<int>* ids) {
  ids->clear();
  if (cols.find(',') == std::string::npos)
    return false;
  std::string spaced = cols;
  for (char& c : spaced) {
    if (c == ',')
      c = ' ';
  }
  std::istringstream in(spaced);
  int id = 0;
  while (in >> id)
    ids->push_back(id);
  return !ids->empty();
}

std::string FormatColumnOrder(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids)
    out += std::to_string(id) + ",";
  return out;
}

bool WriteColumnOrder(const std::wstring& file, const std::wstring& key, const std::string& cols) {
  if (file.empty() || key.empty())
    return false;
  const std::string name = sysapi::WideToGbk(key);
  std::vector<Element> top;
  const bool loaded = LoadFile(file, &top);
  Element* root = nullptr;
  if (loaded) {
    for (Element& e : top) {
      if (e.name == kRoot) {
        root = &e;
        break;
      }
    }
  }
  Element fresh;
  if (!root) {
    fresh.name = kRoot;
    root = &fresh;
  }
  Element* child = nullptr;
  for (Element& e : root->children) {
    if (e.name == name) {
      child = &e;
      break;
    }
  }
  if (!child) {
    root->children.push_back(Element{name, {}, {}});
    child = &root->children.back();
  }
  bool set = false;
  for (auto& [n, v] : child->attributes) {
    if (n == "cols") {
      v = cols;
      set = true;
    }
  }
  if (!set)
    child->attributes.emplace_back("cols", cols);

  std::string text = kDeclaration;
  WriteElement(*root, 0, &text);

  const std::filesystem::path target = PathOf(file);
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      fw::log::LogInfo("market::WriteColumnOrder|can not write %s", temp.string().c_str());
      return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      fw::log::LogInfo("market::WriteColumnOrder|write failed %s", temp.string().c_str());
      return false;
    }
  }
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) {
    std::filesystem::path backup = target;
    backup += ".bak";
    std::filesystem::copy_file(target, backup, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec)
      fw::log::LogInfo("market::WriteColumnOrder|no backup of %s", target.string().c_str());
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    fw::log::LogInfo("market::WriteColumnOrder|can not replace %s", target.string().c_str());
    return false;
  }
  return true;
}

bool MoveColumnId(std::vector<int>* ids, int from, int to) {
  const int n = static_cast<int>(ids->size());
  if (from < 0 || from >= n || to < 0 || to >= n)
    return false;
  if (to + 1 < from) {
    const int id = (*ids)[static_cast<size_t>(from)];
    ids->erase(ids->begin() + from);
    ids->insert(ids->begin() + to + 1, id);
    return true;
  }
  if (from < to) {
    const int id = (*ids)[static_cast<size_t>(from)];
    ids->erase(ids->begin() + from);
    ids->insert(ids->begin() + to, id);
    return true;
  }
  return false;
}

}  // namespace market
