/*
 * Tests signals and slot owners by the journal their calls leave behind: owners append a line for
 * a call to a vector of the test, which then compares its whole content, so a missing, extra or
 * misplaced call shows. The first tests cover order, repeated connections and the lifetimes of
 * owner and signal. The Actor tests change the connection list from inside a slot while the signal
 * is walking it, and the last test does so from another thread. The journal has to outlive the
 * owners, because an Actor still writes to it in its destructor.
 */
#include "base/sigslot.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

static_assert(
    std::has_virtual_destructor_v<sigslot::_connection_base<sigslot::multi_threaded_local>>,
    "connections are freed through their base");

// Records every call in a shared journal as "<name>:<args>".
class Recorder : public sigslot::has_slots<> {
 public:
  // Keeps only a pointer to |journal|, which must outlive the recorder. The journal has no lock,
  // so these slots are for emissions on a single thread.
  Recorder(std::string name, std::vector<std::string>* journal)
      : name_(std::move(name)), journal_(journal) {}

  // Without arguments the entry is the bare name, with no colon.
  void On0() { journal_->push_back(name_); }
  void On1(int a) { journal_->push_back(name_ + ":" + std::to_string(a)); }
  void On2(int a, const std::string& b) {
    journal_->push_back(name_ + ":" + std::to_string(a) + "," + b);
  }
  // Appending to |out| lets the caller see that the slot got its variable and not a copy. The
  // double is cut to an int because std::to_string would turn 4.0 into "4.000000".
  void On3(int a, std::string& out, double c) {
    out += name_;
    journal_->push_back(name_ + ":" + std::to_string(a) + "," + std::to_string(int(c)));
  }

 private:
  std::string name_;
  std::vector<std::string>* journal_;
};

using Journal = std::vector<std::string>;

// |s1| connects b before a, the reverse of their construction, so the expected "b:1", "a:1" can
// only come from the order of connecting. Both emit() and the call operator are used and must
// behave alike.
TEST(SigslotTest, EveryArityCallsConnectionsInOrder) {
  Journal journal;
  Recorder a("a", &journal), b("b", &journal);
  sigslot::signal0<> s0;
  sigslot::signal1<int> s1;
  sigslot::signal2<int, const std::string&> s2;
  sigslot::signal3<int, std::string&, double> s3;
  s0.connect(&a, &Recorder::On0);
  s0.connect(&b, &Recorder::On0);
  s1.connect(&b, &Recorder::On1);
  s1.connect(&a, &Recorder::On1);
  s2.connect(&a, &Recorder::On2);
  s3.connect(&a, &Recorder::On3);
  s3.connect(&b, &Recorder::On3);

  s0();
  s1.emit(1);
  s2(2, "x");
  std::string out;
  s3.emit(3, out, 4.0);
  EXPECT_EQ((Journal{"a", "b", "b:1", "a:1", "a:2,x", "a:3,4", "b:3,4"}), journal);
  EXPECT_EQ("ab", out);  // Reference arguments reach the slots as references.
}

TEST(SigslotTest, EmptySignalDoesNothing) {
  sigslot::signal1<int> s;
  s(1);
  EXPECT_EQ(0u, s.connection_count());
}

// The connections are a, b, a. Removing the first a leaves b, a; removing the last would give a,
// b, and removing both just b, so the second journal tells the three apart.
TEST(SigslotTest, OwnerConnectedTwiceIsCalledTwiceAndDisconnectRemovesTheFirst) {
  Journal journal;
  Recorder a("a", &journal), b("b", &journal);
  sigslot::signal0<> s;
  s.connect(&a, &Recorder::On0);
  s.connect(&b, &Recorder::On0);
  s.connect(&a, &Recorder::On0);
  s();
  EXPECT_EQ((Journal{"a", "b", "a"}), journal);
  journal.clear();
  s.disconnect(&a);
  s();
  EXPECT_EQ((Journal{"b", "a"}), journal);
}

// Disconnecting one of two connections of an owner used to make the owner
// forget the signal, so its destruction left the second connection behind and
// the next emit called a destroyed owner.
TEST(SigslotTest, OwnerWithARemainingConnectionIsStillCutOnDestruction) {
  Journal journal;
  sigslot::signal0<> s;
  auto a = std::make_unique<Recorder>("a", &journal);
  s.connect(a.get(), &Recorder::On0);
  s.connect(a.get(), &Recorder::On0);
  // One of the two connections is left here, and the owner must still know the signal for its
  // destructor to cut it.
  s.disconnect(a.get());
  a.reset();
  s();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(0u, s.connection_count());
}

TEST(SigslotTest, DestroyedOwnerIsNotCalled) {
  Journal journal;
  sigslot::signal1<int> s;
  // Outlives the block below and is connected after a, so its entry shows that the emission gets
  // past the place of the removed connection.
  Recorder b("b", &journal);
  {
    Recorder a("a", &journal);
    s.connect(&a, &Recorder::On1);
    s.connect(&b, &Recorder::On1);
  }
  s(5);
  EXPECT_EQ((Journal{"b:5"}), journal);
}

// The reverse of the test above: the signal goes first and has to take itself out of the owner's
// records. There is no result to compare, so only a crash or a sanitizer report can fail this
// test.
TEST(SigslotTest, DestroyedSignalIsNotTouchedByTheOwner) {
  Journal journal;
  auto a = std::make_unique<Recorder>("a", &journal);
  {
    sigslot::signal0<> s;
    s.connect(a.get(), &Recorder::On0);
  }
  a.reset();  // ASan reports a use after free if the owner still knew the signal.
  SUCCEED();
}

TEST(SigslotTest, DisconnectAllCutsEveryConnection) {
  Journal journal;
  Recorder a("a", &journal), b("b", &journal);
  sigslot::signal0<> s;
  s.connect(&a, &Recorder::On0);
  s.connect(&b, &Recorder::On0);
  s.disconnect_all();
  s();
  EXPECT_TRUE(journal.empty());
  // b has no connections left at this point, so this covers the empty case. The lines after it cut
  // a live connection from the owner's side instead of the signal's.
  b.disconnect_all();
  s.connect(&a, &Recorder::On0);
  a.disconnect_all();
  s();
  EXPECT_TRUE(journal.empty());
}

TEST(SigslotTest, CopiedSignalAndCopiedOwnerKeepTheirConnections) {
  Journal journal;
  Recorder a("a", &journal);
  sigslot::signal1<int> s;
  s.connect(&a, &Recorder::On1);
  // The copy takes over the connection to a, and a has to learn of the new signal too, or the two
  // could not be cut from each other later.
  auto copy = std::make_unique<sigslot::signal1<int>>(s);
  (*copy)(1);
  {
    // The copy has the same name and journal, so one emission of |s| writes "a:2" twice. When the
    // block ends its connections to both signals must go, which is why 3 appears only once.
    Recorder a2(a);  // Connected to both signals like |a|.
    s(2);
  }
  (*copy)(3);
  copy.reset();  // |a| must forget the copy.
  s(4);
  EXPECT_EQ((Journal{"a:1", "a:2", "a:2", "a:3", "a:4"}), journal);
}

// Slot owners that act on the signal or on other owners during an emission.
class Actor : public sigslot::has_slots<> {
 public:
  Actor(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
  // The derived destructor body runs before that of has_slots, so this entry is written while the
  // base part, with its record of connections, still exists.
  ~Actor() override { journal_->push_back("~" + name_); }

  void Record() { journal_->push_back(name_); }
  // Frees another owner while the signal is still emitting. The name is recorded first, so the
  // journal reads "killer" and then "~victim".
  void DestroyVictim() {
    journal_->push_back(name_);
    victim_->reset();
  }
  void DisconnectSelf() {
    journal_->push_back(name_);
    signal_->disconnect(this);
  }
  void DisconnectOther() {
    journal_->push_back(name_);
    signal_->disconnect(other_);
  }
  void DisconnectAll() {
    journal_->push_back(name_);
    signal_->disconnect_all();
  }
  // Each call adds one more connection for |other_|, so a test that emits again has to disconnect
  // this actor first.
  void ConnectOther() {
    journal_->push_back(name_);
    signal_->connect(other_, &Actor::Record);
  }
  // Only the first call emits again: it sees depth 0, the nested one sees 1 and returns. Without
  // the counter the recursion would not end. The counter is never reset, so an actor nests once in
  // its life.
  void EmitAgain() {
    journal_->push_back(name_);
    if (depth_++ == 0)
      signal_->emit();
  }

  // Set by the tests and not owned. A slot uses its pointers without a check: DestroyVictim needs
  // |victim_|, the slots that act on the signal need |signal_|, and DisconnectOther and
  // ConnectOther need |other_| as well.
  std::unique_ptr<Actor>* victim_ = nullptr;
  sigslot::signal0<>* signal_ = nullptr;
  Actor* other_ = nullptr;
  int depth_ = 0;

 private:
  std::string name_;
  Journal* journal_;
};

// The emission used to remember only the next connection; a slot that freed
// that connection (by destroying its owner) left the walk on freed memory.
TEST(SigslotTest, SlotThatDestroysTheNextOwnerMidEmit) {
  Journal journal;
  sigslot::signal0<> s;
  Actor killer("killer", &journal);
  auto victim = std::make_unique<Actor>("victim", &journal);
  Actor last("last", &journal);
  killer.victim_ = &victim;
  s.connect(&killer, &Actor::DestroyVictim);
  s.connect(victim.get(), &Actor::Record);
  // The victim is connected twice, so both connections right after the running one vanish together
  // and the walk must still reach "last".
  s.connect(victim.get(), &Actor::Record);
  s.connect(&last, &Actor::Record);
  s();
  EXPECT_EQ((Journal{"killer", "~victim", "last"}), journal);
  // The killer and "last" remain.
  EXPECT_EQ(2u, s.connection_count());
  journal.clear();
  killer.victim_ = nullptr;
  s.disconnect(&killer);
  s();
  EXPECT_EQ((Journal{"last"}), journal);
}

// Here the freed connection lies behind the running one: the victim has already been called, and
// its removal must neither repeat nor skip a call.
TEST(SigslotTest, SlotThatDestroysAnEarlierOwnerMidEmit) {
  Journal journal;
  sigslot::signal0<> s;
  auto victim = std::make_unique<Actor>("victim", &journal);
  Actor killer("killer", &journal);
  Actor last("last", &journal);
  killer.victim_ = &victim;
  s.connect(victim.get(), &Actor::Record);
  s.connect(&killer, &Actor::DestroyVictim);
  s.connect(&last, &Actor::Record);
  s();
  EXPECT_EQ((Journal{"victim", "killer", "~victim", "last"}), journal);
}

TEST(SigslotTest, SlotThatDisconnectsItselfMidEmit) {
  Journal journal;
  sigslot::signal0<> s;
  Actor first("first", &journal), self("self", &journal), last("last", &journal);
  self.signal_ = &s;
  s.connect(&first, &Actor::Record);
  s.connect(&self, &Actor::DisconnectSelf);
  s.connect(&last, &Actor::Record);
  s();
  EXPECT_EQ((Journal{"first", "self", "last"}), journal);
  journal.clear();
  s();
  EXPECT_EQ((Journal{"first", "last"}), journal);
}

// Unlike a destroyed owner, "cut" stays alive, yet the disconnect must take effect within the
// running emission.
TEST(SigslotTest, SlotThatDisconnectsALaterOwnerMidEmit) {
  Journal journal;
  sigslot::signal0<> s;
  Actor cutter("cutter", &journal), cut("cut", &journal), last("last", &journal);
  cutter.signal_ = &s;
  cutter.other_ = &cut;
  s.connect(&cutter, &Actor::DisconnectOther);
  s.connect(&cut, &Actor::Record);
  s.connect(&last, &Actor::Record);
  s();
  EXPECT_EQ((Journal{"cutter", "last"}), journal);
}

TEST(SigslotTest, SlotThatDisconnectsEverythingMidEmit) {
  Journal journal;
  sigslot::signal0<> s;
  Actor cutter("cutter", &journal), later("later", &journal);
  cutter.signal_ = &s;
  s.connect(&cutter, &Actor::DisconnectAll);
  s.connect(&later, &Actor::Record);
  s();
  // Finds no connections, so two emissions leave a single "cutter" entry.
  s();
  EXPECT_EQ((Journal{"cutter"}), journal);
  EXPECT_EQ(0u, s.connection_count());
}

TEST(SigslotTest, ConnectionMadeMidEmitIsCalledFromTheNextEmit) {
  Journal journal;
  sigslot::signal0<> s;
  Actor joiner("joiner", &journal), newcomer("newcomer", &journal);
  joiner.signal_ = &s;
  joiner.other_ = &newcomer;
  s.connect(&joiner, &Actor::ConnectOther);
  s();
  EXPECT_EQ((Journal{"joiner"}), journal);
  journal.clear();
  // Otherwise the joiner would run again, adding its own entry and a second connection for the
  // newcomer.
  s.disconnect(&joiner);
  s();
  EXPECT_EQ((Journal{"newcomer"}), journal);
}

// The outer emission calls "again", which starts the inner one; that calls "again" and then
// "self", which cuts itself. Back in the outer walk the connection of "self" is next in line, so
// its memory must still be there to be skipped.
TEST(SigslotTest, NestedEmitFreesCutConnectionsOnlyAfterTheOutermost) {
  Journal journal;
  sigslot::signal0<> s;
  Actor again("again", &journal), self("self", &journal);
  again.signal_ = &s;
  self.signal_ = &s;
  s.connect(&again, &Actor::EmitAgain);
  s.connect(&self, &Actor::DisconnectSelf);
  s();
  // The inner emission cut "self"; the outer one must skip it.
  EXPECT_EQ((Journal{"again", "again", "self"}), journal);
  EXPECT_EQ(1u, s.connection_count());
}

// Several threads emit one signal while another connects and disconnects a
// second owner; each signal and owner lock keeps the list consistent.
class Counter : public sigslot::has_slots<> {
 public:
  // Emitters on several threads may get here, so the sum is atomic.
  void Add(int n) { total += n; }
  std::atomic<long> total{0};
};

TEST(SigslotTest, ConcurrentEmitsAndConnectsAreSerialised) {
  sigslot::signal1<int> s;
  Counter steady, flicker;
  s.connect(&steady, &Counter::Add);
  constexpr int kEmits = 2000;
  std::vector<std::thread> emitters;
  for (int t = 0; t < 3; ++t) {
    emitters.emplace_back([&s] {
      for (int i = 0; i < kEmits; ++i)
        s(1);
    });
  }
  std::thread churn([&] {
    for (int i = 0; i < 500; ++i) {
      s.connect(&flicker, &Counter::Add);
      s.disconnect(&flicker);
    }
  });
  // The threads hold references to the locals of this test, so all are joined before the results
  // are read and the locals go.
  for (std::thread& t : emitters)
    t.join();
  churn.join();
  // The steady owner is never disconnected and must miss no emission: 3 threads times 2000 gives
  // 6000. The total of |flicker| depends on timing and is not checked.
  EXPECT_EQ(3 * kEmits, steady.total.load());
  EXPECT_EQ(1u, s.connection_count());
}

}  // namespace
