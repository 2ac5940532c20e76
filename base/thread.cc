#include "base/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>

#include "base/waitable_event.h"
#include "platform/crashrpt/crash_rpt.h"

namespace async_task {

struct Thread::StartupData {
  Options options;
  const TickClock* clock;
  WaitableEvent event{false, false};
};

void ThreadQuitTask::Run() {
  MessageLoop* loop = MessageLoop::current();
  if (loop && loop->is_running())
    loop->Quit();
}

std::string KernelThreadName(const std::string& name) {
  constexpr size_t kMaxBytes = 15;
  if (name.size() <= kMaxBytes)
    return name;
  size_t cut = kMaxBytes;
  // Step back over UTF-8 continuation bytes so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  return name.substr(0, cut);
}

Thread::Thread(const std::string& name) : name_(name) {}

Thread::~Thread() {
  Stop();
  std::lock_guard<std::mutex> lock(proxy_lock_);
  proxy_ = nullptr;
}

scoped_refptr<MessageLoopProxy> Thread::message_loop_proxy() const {
  std::lock_guard<std::mutex> lock(proxy_lock_);
  return proxy_;
}

bool Thread::Start(Options options, const TickClock* clock) {
  if (started_)
    return false;
  StartupData startup{options, clock};
  startup_data_ = &startup;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (options.stack_size > 0) {
    size_t size = static_cast<size_t>(options.stack_size);
    if (size < static_cast<size_t>(PTHREAD_STACK_MIN))
      size = PTHREAD_STACK_MIN;
    pthread_attr_setstacksize(&attr, size);
  }
  int rc = pthread_create(&thread_, &attr, &Thread::ThreadEntry, this);
  pthread_attr_destroy(&attr);
  bool ok = rc == 0;
  if (ok) {
    startup.event.Wait();
    started_ = true;
  }
  startup_data_ = nullptr;
  return ok;
}

void* Thread::ThreadEntry(void* arg) {
  static_cast<Thread*>(arg)->ThreadMain();
  return nullptr;
}

void Thread::ThreadMain() {
  // A crash of this thread, a stack overflow too, is reported.
  crashrpt::crPrepareThread();
  {
    StartupData* startup = startup_data_;
    MessageLoop loop(static_cast<MessageLoop::Type>(startup->options.message_loop_type),
                     startup->clock);

    thread_id_.store(static_cast<DWORD>(::syscall(SYS_gettid)), std::memory_order_release);
    pthread_setname_np(pthread_self(), KernelThreadName(name_).c_str());
    loop.set_thread_name(name_);

    message_loop_.store(&loop, std::memory_order_release);
    {
      std::lock_guard<std::mutex> lock(proxy_lock_);
      proxy_ = MessageLoopProxy::CreateForCurrentThread();
    }

    BeforeLoop();
    startup->event.Signal();  // |startup| is gone after this.

    RunLoop(&loop);

    AfterLoop();
    message_loop_.store(nullptr, std::memory_order_release);
    scoped_refptr<MessageLoopProxy> proxy;
    {
      std::lock_guard<std::mutex> lock(proxy_lock_);
      proxy = std::move(proxy_);
    }
    proxy = nullptr;  // Released here while the loop still lives.
    // The loop ends with this scope: queued immediate tasks run, delayed ones
    // are dropped.
  }
  AfterLoopDestroyed();
  thread_id_.store(0, std::memory_order_release);
}

void Thread::RunLoop(MessageLoop* loop) {
  loop->Run();
}

void Thread::Stop() {
  if (!started_)
    return;
  // Through the proxy: the loop may be ending on its own already, and a post
  // to a loop that is gone must be refused rather than reach freed memory.
  scoped_refptr<MessageLoopProxy> proxy = message_loop_proxy();
  if (!stopping_ && proxy) {
    stopping_ = true;
    proxy->PostTask(new ThreadQuitTask());
  }
  proxy = nullptr;
  if (pthread_join(thread_, nullptr) != 0) {
    // Only a join from the thread itself fails; it cannot be ended from
    // here, so it is left to finish on its own.
    pthread_detach(thread_);
  }
  started_ = false;
  stopping_ = false;
}

}  // namespace async_task
