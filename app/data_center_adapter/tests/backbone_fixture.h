// The set-up shared by the tests that run the real network runtime and data
// center against the quote-server simulator: the install folder's quote
// account and the small store fixture's downloaded files, the network
// runtime's options, the ordered tear-down, and a UI loop run until a
// condition holds. Include backbone_test_env.h first in the test file.
#ifndef APP_DATA_CENTER_ADAPTER_TESTS_BACKBONE_FIXTURE_H_
#define APP_DATA_CENTER_ADAPTER_TESTS_BACKBONE_FIXTURE_H_

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/message_loop.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class CLogicThread;

namespace qnet {
class WindowsQnetFactory;
namespace test {
class QuoteSim;
}
}  // namespace qnet

namespace backbone_test {

// Writes the quote account the simulator accepts into the install folder
// and copies the store fixture's downloaded files into the data folder's
// TEMP; returns their names, the former-names file first (the order the
// store imports them).
std::vector<std::string> PrepareStoreFiles();

// Installs the market store as main() does: the bridge over the process's
// store engine. ShutDownBackbone unbinds it.
void InstallMarketStore();

// Sets the network runtime's options (a 25 ms check period; with
// |fixed_clock| a clock that stands still, so no heartbeat goes out) and
// initialises the factory; null when Init fails.
qnet::WindowsQnetFactory* InitNetFactory(bool fixed_clock = true);

// Stops the quote connection and the data center's task threads, unbinds
// the market store and ends the factory; false when the factory's UnInit
// fails.
bool ShutDownBackbone(qnet::WindowsQnetFactory* factory);

// Runs |loop| in slices of |slice| until |done| holds or |limit| has passed
// (false then); |each| runs after every slice.
bool RunUntil(async_task::MessageLoop* loop,
              const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(20),
              const std::function<void()>& each = {},
              int slice_ms = 10);

// Runs |loop| for |ms| milliseconds.
void RunFor(async_task::MessageLoop* loop, int ms);

// The connection states the data center announces, in order.
class NetWatcher : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(const data_center::structs::NetStatus& s) { states.push_back(s.state); }
  int Count(int state) const;
  std::vector<int> states;
};

// Publishes |ui_loop| and |logic|'s loop as the program's loops, starts the
// data center adapter (without its starter) and imports and loads the store
// fixture's |names|; false, with a test failure, when a step fails.
bool StartDataCenter(async_task::MessageLoop* ui_loop,
                     CLogicThread* logic,
                     const std::vector<std::string>& names);

// Connects |net| to the hub, starts |sim| with |script| and the quote line
// on it, and runs |ui_loop| until the simulator saw the login and the data
// center announced the first connection; false, with a test failure, when
// a step fails.
bool ConnectQuoteSim(async_task::MessageLoop* ui_loop,
                     qnet::test::QuoteSim* sim,
                     const char* script,
                     NetWatcher* net);

// Undoes ConnectQuoteSim and StartDataCenter: disconnects |net|, stops the
// quote line and |sim|, clears the program's loops and stops |logic|; false,
// with a test failure, when the quote line did not stop.
bool DisconnectQuoteSim(qnet::test::QuoteSim* sim, NetWatcher* net, CLogicThread* logic);

}  // namespace backbone_test

#endif  // APP_DATA_CENTER_ADAPTER_TESTS_BACKBONE_FIXTURE_H_
