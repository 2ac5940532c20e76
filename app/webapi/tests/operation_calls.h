// The web API's operations as the tools and tests call them by name:
// SendOperation("GetLhbHeroBranchStat", {{"branchName", "中信 证券"}}) runs the
// operation's own builder (or its maker and poster, as its panel does) with
// the named arguments, each argument not given taking the entry's default;
// a ResultCatcher on the operation's hub member keeps the flag, request id
// and record text (record_fields.h) of every result it fires. Argument
// values are UTF-8; numbers are decimal; flags "true"/"false" (or 1/0).
//
// A family adds its rows to the table in operation_calls.cc. Sending:
// the builders' thread (the UI thread of the caller); catching: any thread.
#ifndef APP_WEBAPI_TESTS_OPERATION_CALLS_H_
#define APP_WEBAPI_TESTS_OPERATION_CALLS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DataWapi;

namespace wapi_test {

using CallArgs = std::map<std::string, std::string>;

// "name=value" words into |args|; false with |*error| at a word without "=".
bool ParseCallArgs(const std::vector<std::string>& words, CallArgs* args, std::string* error);

struct CallParam {
  const char* name;
  const char* fallback;
};

// The arguments of one call: the given ones, else the entry's defaults.
class CallArgReader {
 public:
  CallArgReader(const CallArgs& args, const std::vector<CallParam>& params)
      : args_(args), params_(params) {}
  std::string Text(const char* name) const;
  std::wstring Wide(const char* name) const;
  std::string Gbk(const char* name) const;
  int Int(const char* name) const;
  int64_t Int64(const char* name) const;
  double Double(const char* name) const;
  bool Bool(const char* name) const;

 private:
  const CallArgs& args_;
  const std::vector<CallParam>& params_;
};

struct CallableOperation {
  std::string name;
  std::vector<CallParam> params;
  // The request id, or 0 with |*error| when nothing was sent.
  std::function<int64_t(DataWapi* wapi, const CallArgReader& args, std::string* error)> send;
  // "Op name=default ...".
  std::string Usage() const;
};

// Every callable operation, by name.
const std::vector<CallableOperation>& CallableOperations();
const CallableOperation* FindCallable(const std::string& name);

// Sends |op| with |args|: the request id, or 0 with |*error| (an unknown
// operation or argument, or a request its builder refused to make).
int64_t SendOperation(const std::string& op, const CallArgs& args, std::string* error);

struct CallResult {
  int flag = 0;
  int64_t requestId = 0;
  std::string text;  // RecordText of the record.
};

// Listens to the hub member of |op| while it lives.
class ResultCatcher {
 public:
  explicit ResultCatcher(const std::string& op);
  ~ResultCatcher();
  ResultCatcher(const ResultCatcher&) = delete;
  ResultCatcher& operator=(const ResultCatcher&) = delete;

  // False for an operation without a hub member.
  bool connected() const { return slot_ != nullptr; }
  // Any thread.
  std::vector<CallResult> Results() const;
  std::vector<CallResult> ResultsOf(int64_t request_id) const;

  class Slot;

 private:
  void Add(CallResult result);

  mutable std::mutex lock_;
  std::vector<CallResult> results_;  // Guarded by lock_.
  std::unique_ptr<Slot> slot_;
};

}  // namespace wapi_test

#endif  // APP_WEBAPI_TESTS_OPERATION_CALLS_H_
