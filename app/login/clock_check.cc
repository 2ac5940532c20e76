#include "app/login/clock_check.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <chrono>
#include <filesystem>

#include "base/log.h"
#include "platform/sysapi/process.h"

namespace login {
namespace {

constexpr int64_t kToleranceSeconds = 300;

struct LocalParts {
  int y, mo, d, h, mi, s;
};
LocalParts Local(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  localtime_r(&t, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

// The platform's elevated launcher: the tool runs through the elevation
// prompt and is waited for at most 1,000 ms, so its exit code is known.
class PlatformLauncher : public ElevatedLauncher {
 public:
  LaunchResult Run(const std::string& path, const std::string& parameters) override {
    LaunchResult r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      r.kind = LaunchResult::kNotFound;
      return r;
    }
    std::string why;
    const sysapi::ElevatedRun run =
        sysapi::RunElevated({path, parameters}, std::chrono::milliseconds(1000), &why);
    switch (run.kind) {
      case sysapi::ElevatedRun::kExited:
        r.kind = LaunchResult::kStarted;
        r.exitCode = run.exit_code;
        break;
      case sysapi::ElevatedRun::kRefused:
        fw::log::LogError("[WeChatLoginFrame] RunProcessAsAdmin | refused: %s", why.c_str());
        r.kind = LaunchResult::kRefused;
        break;
      case sysapi::ElevatedRun::kTimedOut:
        r.kind = LaunchResult::kTimedOut;
        break;
      case sysapi::ElevatedRun::kFailed:
        r.kind = LaunchResult::kFailed;
        r.error = errno;
        break;
    }
    return r;
  }
};

}  // namespace

bool NeedsClockCorrection(const std::string& timeText, int64_t nowSeconds) {
  if (timeText.empty())
    return false;
  const std::string head = timeText.substr(0, 10);
  const char* begin = head.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE)
    return false;
  if (value <= 0)
    return false;
  const int64_t d = value > nowSeconds ? value - nowSeconds : nowSeconds - value;
  if (d <= kToleranceSeconds)
    return false;
  const LocalParts now = Local(nowSeconds);
  const LocalParts server = Local(value);
  fw::log::LogInfo(
      L"[WeChatLoginFrame] OnGetNowTimeFromServerCallBack "
      L"需要校正时间！当前时间：%04d-%02d-%02d %02d:%02d:%02d，服务器时间：%04d-%02d-%02d "
      L"%02d:%02d:%02d",
      now.y, now.mo, now.d, now.h, now.mi, now.s, server.y, server.mo, server.d, server.h,
      server.mi, server.s);
  return true;
}

ElevatedLauncher* ProgramLauncher() {
  static PlatformLauncher launcher;
  return &launcher;
}

std::string ClockToolPath(const std::string& installDir) {
  return installDir + "bin/VSKATool";
}

bool RunProcessAsAdmin(ElevatedLauncher* launcher,
                       const std::string& path,
                       const std::string& parameters) {
  const LaunchResult r = launcher->Run(path, parameters);
  const char* p = path.c_str();
  const char* a = parameters.c_str();
  switch (r.kind) {
    case LaunchResult::kNotAvailable:
      return false;
    case LaunchResult::kNotFound:
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 指定的程序路径不存在:%S %S！", p, a);
      return false;
    case LaunchResult::kRefused:
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 用户拒绝了UAC提权请求！");
      return false;
    case LaunchResult::kFailed:
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 启动进程失败:%S %S[%d]！", p, a,
                        r.error);
      return false;
    case LaunchResult::kTimedOut:
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 等待超时，进程未退出:%S %S！", p, a);
      return false;
    case LaunchResult::kStarted:
      break;
  }
  switch (r.exitCode) {
    case -1:
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 参数错误:%S %S！", p, a);
      break;
    case -2:
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 时间转换错误:%S %S！", p, a);
      break;
    case 1:
      return true;  // The clock was set.
    default:
      // -3 (the tool reports only its exit code, so the reason is not known
      // here) or a code the tool never gives: the clock was not set.
      fw::log::LogError(L"[WeChatLoginFrame] RunProcessAsAdmin 未知错误:%S %S[%d]！", p, a,
                        r.exitCode);
      break;
  }
  return false;
}

ClockCheck::ClockCheck(ShowDialog dialog,
                       ElevatedLauncher* launcher,
                       std::string toolPath,
                       Clock clock)
    : dialog_(std::move(dialog)),
      launcher_(launcher),
      tool_path_(std::move(toolPath)),
      clock_(std::move(clock)) {}

bool ClockCheck::OnServerTime(const std::string& timeText) {
  time_text_ = timeText;
  if (!first_)
    return false;
  first_ = false;
  if (!NeedsClockCorrection(timeText, clock_()))
    return false;
  // Only a confirmation starts the tool; closing the dialog (2) or any
  // other result does not.
  if (dialog_() != 1)
    return false;
  return RunProcessAsAdmin(launcher_, tool_path_, timeText);
}

}  // namespace login
