// Signals and slots: a signal holds a list of connections, each a member
// function of a slot owner, and calls them in connection order when it is
// emitted. Slot owners derive from `sigslot::has_slots<>` and remember the
// signals they are connected to, so a connection is cut when either side is
// destroyed.
//
//   class Panel : public sigslot::has_slots<> {
//    public:
//     void OnQuote(const Quote& q);
//   };
//   sigslot::signal1<const Quote&> quote_changed;
//   quote_changed.connect(&panel, &Panel::OnQuote);
//   quote_changed(q);  // or quote_changed.emit(q)
//
// Threads: every signal and every owner carries its own recursive lock
// (`multi_threaded_local`). `emit` holds the signal's lock for the whole
// emission, so connects and disconnects from other threads wait for it.
// Locks are always taken signal first, owner second. Connecting, emitting and
// destroying the owners of one signal still belong to one thread: an owner's
// derived part is already gone when `has_slots` cuts its connections.
//
// Emission is safe against slots that disconnect themselves or other owners,
// destroy other owners or connect new ones: while an emission runs, a cut
// connection is only marked dead (never called again) and freed after the
// outermost emission of that signal returns. Connections made during an
// emission are first called by the next one. A slot must not destroy the
// signal that is calling it.
//
// Ownership: a signal owns its connection objects; neither side owns the
// other; the owner's set and the signal's list refer to each other by plain
// pointers.
#ifndef BASE_SIGSLOT_H_
#define BASE_SIGSLOT_H_

#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>
#include <set>
#include <utility>

namespace sigslot {

// One recursive lock per object. A copy gets a lock of its own.
class multi_threaded_local {
 public:
  multi_threaded_local() = default;
  multi_threaded_local(const multi_threaded_local&) {}
  multi_threaded_local& operator=(const multi_threaded_local&) { return *this; }
  virtual ~multi_threaded_local() = default;

  virtual void lock() { mutex_.lock(); }
  virtual void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

#ifndef SIGSLOT_DEFAULT_MT_POLICY
#define SIGSLOT_DEFAULT_MT_POLICY multi_threaded_local
#endif

// Holds |mutex| locked for the lifetime of the block.
template <class mt_policy>
class lock_block {
 public:
  explicit lock_block(mt_policy* mutex) : mutex_(mutex) { mutex_->lock(); }
  ~lock_block() { mutex_->unlock(); }
  lock_block(const lock_block&) = delete;
  lock_block& operator=(const lock_block&) = delete;

 private:
  mt_policy* mutex_;
};

template <class mt_policy>
class has_slots;

// What an owner needs of a signal it is connected to.
template <class mt_policy>
class _signal_base : public mt_policy {
 public:
  // Cuts every connection whose destination is |pslot|; does not call back
  // into |pslot| (it is being destroyed).
  virtual void slot_disconnect(has_slots<mt_policy>* pslot) = 0;
  // Adds, for every connection to |poldslot|, the same connection to
  // |pnewslot|.
  virtual void slot_duplicate(const has_slots<mt_policy>* poldslot,
                              has_slots<mt_policy>* pnewslot) = 0;
};

// Base of every slot owner. Copying an owner connects the copy to every
// signal the original is connected to.
template <class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class has_slots : public mt_policy {
 public:
  using sender_set = std::set<_signal_base<mt_policy>*>;

  has_slots() = default;

  has_slots(const has_slots& hs) : mt_policy(hs) {
    sender_set senders;
    {
      lock_block<mt_policy> lock(const_cast<has_slots*>(&hs));
      senders = hs.senders_;
    }
    for (_signal_base<mt_policy>* sender : senders)
      sender->slot_duplicate(&hs, this);
  }

  has_slots& operator=(const has_slots&) = delete;

  virtual ~has_slots() { disconnect_all(); }

  // Called by a signal (holding its own lock) when it connects to this owner.
  void signal_connect(_signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    senders_.insert(sender);
  }

  // Called by a signal (holding its own lock) once no connection of it to
  // this owner remains.
  void signal_disconnect(_signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    senders_.erase(sender);
  }

  // Cuts every connection to this owner.
  void disconnect_all() {
    sender_set senders;
    {
      lock_block<mt_policy> lock(this);
      senders.swap(senders_);
    }
    // The owner's lock is released before each signal's lock is taken, so the
    // lock order stays signal first everywhere.
    for (_signal_base<mt_policy>* sender : senders)
      sender->slot_disconnect(this);
  }

 private:
  sender_set senders_;  // Guarded by this owner's lock.
};

// One connection: a destination owner and its member function.
template <class mt_policy, class... Args>
class _connection_base {
 public:
  virtual ~_connection_base() = default;
  virtual has_slots<mt_policy>* getdest() const = 0;
  virtual void emit(Args... args) = 0;
  // A copy for the same owner.
  virtual _connection_base* clone() = 0;
  // A copy for |pnewdest|, which must be of the same class as the owner.
  virtual _connection_base* duplicate(has_slots<mt_policy>* pnewdest) = 0;

  // Set (under the signal's lock) when the connection was cut during an
  // emission; the signal frees it after the emission.
  bool dead_ = false;
};

template <class dest_type, class mt_policy, class... Args>
class _connection : public _connection_base<mt_policy, Args...> {
 public:
  using member_fn = void (dest_type::*)(Args...);

  _connection(dest_type* pobject, member_fn pmemfun) : pobject_(pobject), pmemfun_(pmemfun) {}

  has_slots<mt_policy>* getdest() const override { return pobject_; }
  void emit(Args... args) override { (pobject_->*pmemfun_)(args...); }
  _connection_base<mt_policy, Args...>* clone() override {
    return new _connection(pobject_, pmemfun_);
  }
  _connection_base<mt_policy, Args...>* duplicate(has_slots<mt_policy>* pnewdest) override {
    // Called from the copy constructor of |pnewdest|'s has_slots part, before
    // the derived part exists, so the pointer is moved by the known offset of
    // the has_slots part instead of a downcast of an unfinished object.
    const char* base = reinterpret_cast<const char*>(static_cast<has_slots<mt_policy>*>(pobject_));
    const std::ptrdiff_t offset = base - reinterpret_cast<const char*>(pobject_);
    return new _connection(reinterpret_cast<dest_type*>(reinterpret_cast<char*>(pnewdest) - offset),
                           pmemfun_);
  }

 private:
  dest_type* pobject_;  // Not owned.
  member_fn pmemfun_;
};

// The list of connections shared by signal0 .. signal3.
template <class mt_policy, class... Args>
class _signal_base_impl : public _signal_base<mt_policy> {
 public:
  using connection = _connection_base<mt_policy, Args...>;
  using connections_list = std::list<connection*>;

  _signal_base_impl() = default;

  _signal_base_impl(const _signal_base_impl& s) : _signal_base<mt_policy>(s) {
    lock_block<mt_policy> lock(const_cast<_signal_base_impl*>(&s));
    for (connection* conn : s.connected_slots_) {
      if (conn->dead_)
        continue;
      conn->getdest()->signal_connect(this);
      connected_slots_.push_back(conn->clone());
    }
  }

  _signal_base_impl& operator=(const _signal_base_impl&) = delete;

  ~_signal_base_impl() override { disconnect_all(); }

  // Cuts every connection.
  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    for (connection* conn : connected_slots_) {
      if (!conn->dead_)
        conn->getdest()->signal_disconnect(this);
    }
    if (emit_depth_ > 0) {
      for (connection* conn : connected_slots_)
        conn->dead_ = true;
      has_dead_ = !connected_slots_.empty();
      return;
    }
    for (connection* conn : connected_slots_)
      delete conn;
    connected_slots_.clear();
  }

  // Cuts the first connection to |pclass|. The owner forgets this signal only
  // when no other connection to it remains.
  void disconnect(has_slots<mt_policy>* pclass) {
    lock_block<mt_policy> lock(this);
    for (auto it = connected_slots_.begin(); it != connected_slots_.end(); ++it) {
      if ((*it)->dead_ || (*it)->getdest() != pclass)
        continue;
      release(it);
      if (!is_connected_to(pclass))
        pclass->signal_disconnect(this);
      return;
    }
  }

  void slot_disconnect(has_slots<mt_policy>* pslot) override {
    lock_block<mt_policy> lock(this);
    for (auto it = connected_slots_.begin(); it != connected_slots_.end();) {
      auto next = std::next(it);
      if (!(*it)->dead_ && (*it)->getdest() == pslot)
        release(it);
      it = next;
    }
  }

  void slot_duplicate(const has_slots<mt_policy>* oldtarget,
                      has_slots<mt_policy>* newtarget) override {
    bool duplicated = false;
    {
      lock_block<mt_policy> lock(this);
      // Only the connections present now: the new ones are appended behind.
      const std::size_t count = connected_slots_.size();
      auto it = connected_slots_.begin();
      for (std::size_t i = 0; i < count; ++i, ++it) {
        if (!(*it)->dead_ && (*it)->getdest() == oldtarget) {
          connected_slots_.push_back((*it)->duplicate(newtarget));
          duplicated = true;
        }
      }
      if (duplicated)
        newtarget->signal_connect(this);
    }
  }

  // Number of live connections.
  std::size_t connection_count() {
    lock_block<mt_policy> lock(this);
    std::size_t n = 0;
    for (connection* conn : connected_slots_)
      n += conn->dead_ ? 0 : 1;
    return n;
  }

 protected:
  template <class desttype>
  void connect_impl(desttype* pclass, void (desttype::*pmemfun)(Args...)) {
    lock_block<mt_policy> lock(this);
    connected_slots_.push_back(new _connection<desttype, mt_policy, Args...>(pclass, pmemfun));
    pclass->signal_connect(this);
  }

  void emit_impl(Args... args) {
    lock_block<mt_policy> lock(this);
    ++emit_depth_;
    // Nodes are never unlinked while an emission runs, so the iterator stays
    // valid whatever the slots do; connections appended by the slots lie
    // beyond |count| and wait for the next emission.
    const std::size_t count = connected_slots_.size();
    auto it = connected_slots_.begin();
    struct DepthGuard {
      _signal_base_impl* self;
      ~DepthGuard() {
        if (--self->emit_depth_ == 0 && self->has_dead_)
          self->sweep();
      }
    } guard{this};
    for (std::size_t i = 0; i < count; ++i, ++it) {
      connection* conn = *it;
      if (!conn->dead_)
        conn->emit(args...);
    }
  }

 private:
  // REQUIRES: the signal's lock is held.
  bool is_connected_to(const has_slots<mt_policy>* pclass) const {
    for (connection* conn : connected_slots_) {
      if (!conn->dead_ && conn->getdest() == pclass)
        return true;
    }
    return false;
  }

  // Frees the connection at |it|, or marks it dead while an emission runs.
  // REQUIRES: the signal's lock is held.
  void release(typename connections_list::iterator it) {
    if (emit_depth_ > 0) {
      (*it)->dead_ = true;
      has_dead_ = true;
      return;
    }
    delete *it;
    connected_slots_.erase(it);
  }

  // Frees the connections cut during the emission that just ended.
  // REQUIRES: the signal's lock is held and no emission runs.
  void sweep() {
    for (auto it = connected_slots_.begin(); it != connected_slots_.end();) {
      if ((*it)->dead_) {
        delete *it;
        it = connected_slots_.erase(it);
      } else {
        ++it;
      }
    }
    has_dead_ = false;
  }

  connections_list connected_slots_;  // Guarded by this signal's lock.
  int emit_depth_ = 0;                // Guarded by this signal's lock.
  bool has_dead_ = false;             // Guarded by this signal's lock.
};

template <class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class _signal_base0 : public _signal_base_impl<mt_policy> {};
template <class arg1_type, class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class _signal_base1 : public _signal_base_impl<mt_policy, arg1_type> {};
template <class arg1_type, class arg2_type, class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class _signal_base2 : public _signal_base_impl<mt_policy, arg1_type, arg2_type> {};
template <class arg1_type,
          class arg2_type,
          class arg3_type,
          class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class _signal_base3 : public _signal_base_impl<mt_policy, arg1_type, arg2_type, arg3_type> {};

template <class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class signal0 : public _signal_base0<mt_policy> {
 public:
  // Connects |pmemfun| of |pclass|; the same owner may be connected more than
  // once, and each connection is called.
  template <class desttype>
  void connect(desttype* pclass, void (desttype::*pmemfun)()) {
    this->connect_impl(pclass, pmemfun);
  }
  void emit() { this->emit_impl(); }
  void operator()() { this->emit_impl(); }
};

template <class arg1_type, class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class signal1 : public _signal_base1<arg1_type, mt_policy> {
 public:
  template <class desttype>
  void connect(desttype* pclass, void (desttype::*pmemfun)(arg1_type)) {
    this->connect_impl(pclass, pmemfun);
  }
  void emit(arg1_type a1) { this->emit_impl(a1); }
  void operator()(arg1_type a1) { this->emit_impl(a1); }
};

template <class arg1_type, class arg2_type, class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class signal2 : public _signal_base2<arg1_type, arg2_type, mt_policy> {
 public:
  template <class desttype>
  void connect(desttype* pclass, void (desttype::*pmemfun)(arg1_type, arg2_type)) {
    this->connect_impl(pclass, pmemfun);
  }
  void emit(arg1_type a1, arg2_type a2) { this->emit_impl(a1, a2); }
  void operator()(arg1_type a1, arg2_type a2) { this->emit_impl(a1, a2); }
};

template <class arg1_type,
          class arg2_type,
          class arg3_type,
          class mt_policy = SIGSLOT_DEFAULT_MT_POLICY>
class signal3 : public _signal_base3<arg1_type, arg2_type, arg3_type, mt_policy> {
 public:
  template <class desttype>
  void connect(desttype* pclass, void (desttype::*pmemfun)(arg1_type, arg2_type, arg3_type)) {
    this->connect_impl(pclass, pmemfun);
  }
  void emit(arg1_type a1, arg2_type a2, arg3_type a3) { this->emit_impl(a1, a2, a3); }
  void operator()(arg1_type a1, arg2_type a2, arg3_type a3) { this->emit_impl(a1, a2, a3); }
};

}  // namespace sigslot

#endif  // BASE_SIGSLOT_H_
