// The one registration of a web view's page commands: every command goes to
// the receiver in order, and each rule keeps its own result when some
// command fails (an empty name never registers).
#include "app/duilib_base/page_command_registration.h"

#include <gtest/gtest.h>

namespace duilib_base {
namespace {

class Receiver : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo&, CCefWebUI*) override {}
};

TEST(PageCommandRegistrationTest, EachRuleKeepsItsResult) {
  struct Case {
    std::vector<std::wstring> commands;
    bool all, first, last;
  };
  const Case kCases[] = {
      {{L"open.web", L"user.info"}, true, true, true},
      {{L"", L"user.info"}, false, false, true},
      {{L"open.web", L""}, false, true, false},
      {{L"open.web", L"", L"user.info"}, false, true, true},
      {{}, true, true, true},
  };
  for (const Case& c : kCases) {
    for (RegistrationResult rule :
         {RegistrationResult::kAll, RegistrationResult::kFirst, RegistrationResult::kLast}) {
      CCefWebUI web;
      Receiver receiver;
      std::vector<PageCommandRegistration> regs;
      for (const std::wstring& command : c.commands)
        regs.push_back({command, L"[Test] " + command + L" 注册失败"});
      const bool want = rule == RegistrationResult::kAll     ? c.all
                        : rule == RegistrationResult::kFirst ? c.first
                                                             : c.last;
      EXPECT_EQ(want, RegisterPageCommands(&web, &receiver, regs, rule))
          << c.commands.size() << " commands, rule " << static_cast<int>(rule);
      // Every command with a name is registered, whatever the rule keeps.
      for (const std::wstring& command : c.commands) {
        if (!command.empty()) {
          EXPECT_EQ(1u, web.receiver_count(std::string(command.begin(), command.end())));
        }
      }
    }
  }
}

}  // namespace
}  // namespace duilib_base
