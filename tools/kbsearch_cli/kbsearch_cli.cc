// kbsearch_cli --codes FILE [--history DB --user NAME] QUERY
//
// Builds the keyboard search's index over the code list FILE (the format of
// tools/fixtures/codes_small.tsv) and prints the ranked hits of QUERY, one
// per line with every field: rank, kind, category, exact, former name,
// search id (market, position), rank position, code, name, from history.
// With --history the picks of account NAME in the history file DB move
// forward as they do in the program. Exit code 0 with hits, 1 without,
// 2 on a usage or input error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/keyboard/code_list_file.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/pinyin_resources.h"
#include "app/keyboard/py_name_mgr.h"
#include "platform/sysapi/encoding.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kbsearch_cli --codes FILE [--history DB --user NAME] QUERY\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string codes_path;
  std::string history;
  std::string user;
  std::string query;
  bool have_query = false;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](std::string* out) {
      if (i + 1 >= argc)
        return false;
      *out = argv[++i];
      return true;
    };
    if (!std::strcmp(argv[i], "--codes")) {
      if (!value(&codes_path))
        return Usage();
    } else if (!std::strcmp(argv[i], "--history")) {
      if (!value(&history))
        return Usage();
    } else if (!std::strcmp(argv[i], "--user")) {
      if (!value(&user))
        return Usage();
    } else if (!have_query) {
      query = argv[i];
      have_query = true;
    } else {
      return Usage();
    }
  }
  if (codes_path.empty() || !have_query || history.empty() != user.empty())
    return Usage();
  std::vector<keyboard::CodeListEntry> codes = keyboard::ReadCodeList(codes_path);
  if (codes.empty()) {
    std::fprintf(stderr, "kbsearch_cli: no securities in %s\n", codes_path.c_str());
    return 2;
  }
  keyboard::CodeListSource source(codes);
  keyboard::CodeListServices services(&source, sysapi::Utf8ToWide(user));
  keyboard::SetKeyboardServices(&services);
  PyNameMgrImpl names(&keyboard::PinyinResource, L"/nonexistent/");
  KeyBoardSearchMgr mgr(&names);
  keyboard::BuildSearchIndex(&mgr, &source);

  std::vector<KeySearchHit> hits;
  mgr.Search(sysapi::Utf8ToWide(query), &hits, sysapi::Utf8ToWide(history),
             services.CurrentAccountName());
  int rank = 0;
  for (const KeySearchHit& h : hits) {
    std::printf(
        "%2d kind=%d category=%d exact=%d former=%d id=%d(market %d, position %d) "
        "position=%d code=%s name=%s history=%d\n",
        ++rank, h.kind, h.category, h.exact ? 1 : 0, h.formerName ? 1 : 0, h.id,
        keyboard::SearchIdMarket(h.id), keyboard::SearchIdPosition(h.id), h.position,
        sysapi::WideToUtf8(h.code).c_str(), sysapi::WideToUtf8(h.name).c_str(),
        h.fromHistory ? 1 : 0);
  }
  keyboard::SetKeyboardServices(nullptr);
  return hits.empty() ? 1 : 0;
}
