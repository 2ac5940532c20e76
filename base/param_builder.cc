#include "base/param_builder.h"

#include <cwchar>

namespace miscutil {
namespace {

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

bool IsLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

ParamBuilder::~ParamBuilder() {
  output_.clear();
  params_.clear();
}

int ParamBuilder::SetParam(const wchar_t* name, const wchar_t* value) {
  if (!name)
    return 0;
  params_[name] = value ? value : L"";
  return 1;
}

const std::wstring& ParamBuilder::Build(const wchar_t* templ) {
  output_.clear();
  if (!templ)
    return output_;
  const size_t length = std::wcslen(templ);
  output_.reserve(length * 2);

  enum class State { kText, kDollar, kSection, kName };
  State state = State::kText;
  std::wstring name;
  unsigned long section = 0;
  // The terminating NUL is read too: it ends the text state and is a syntax
  // error in every other state.
  for (size_t i = 0; i <= length; ++i) {
    const wchar_t c = templ[i];
    switch (state) {
      case State::kText:
        if (c == L'\0')
          return output_;
        if (c == L'$')
          state = State::kDollar;
        else
          output_.push_back(c);
        break;
      case State::kDollar:
        if (IsDigit(c)) {
          section = static_cast<unsigned long>(c - L'0');
          state = State::kSection;
        } else if (IsLetter(c) || c == L'_') {
          name.assign(1, c);
          state = State::kName;
        } else if (c == L'$') {
          output_.push_back(L'$');
          state = State::kText;
        } else if (c == L'>') {
          state = State::kText;
        } else {
          return output_;
        }
        break;
      case State::kSection:
        // The section number marks a part of the template; it changes
        // nothing in the output.
        if (IsDigit(c))
          section = section * 10 + static_cast<unsigned long>(c - L'0');
        else if (c == L'<')
          state = State::kText;
        else
          return output_;
        break;
      case State::kName:
        if (IsLetter(c) || IsDigit(c) || c == L'_' || c == L'.') {
          name.push_back(c);
        } else if (c == L'$') {
          auto it = params_.find(name);
          if (it != params_.end())
            output_.append(it->second);
          state = State::kText;
        } else {
          return output_;
        }
        break;
    }
  }
  (void)section;
  return output_;
}

}  // namespace miscutil
