// Fills a URL template from named parameters.
//
// In the template "$NAME$" is replaced by the value of the parameter NAME
// (nothing when it was never set), "$$" gives one "$", and the section
// markers "$<number><" and "$>" are dropped. A syntax error ends the
// expansion: the output keeps what was produced before the offending
// character. Names start with a letter or "_", go on with letters, digits,
// "_" and ".", and are compared case-sensitively.
//
// A plain local object of one thread: construct, SetParam, Build.
#ifndef BASE_PARAM_BUILDER_H_
#define BASE_PARAM_BUILDER_H_

#include <map>
#include <string>

namespace miscutil {

class ParamBuilder {
 public:
  ParamBuilder() = default;
  ~ParamBuilder();
  ParamBuilder(const ParamBuilder&) = delete;
  ParamBuilder& operator=(const ParamBuilder&) = delete;

  // Sets or overwrites the parameter |name|; a null |value| stores the empty
  // text. A null |name| does nothing and returns 0; otherwise returns 1.
  int SetParam(const wchar_t* name, const wchar_t* value);

  // Expands |templ| (null counts as empty) into the builder's output and
  // returns it. The text stays valid until the next Build or destruction.
  const std::wstring& Build(const wchar_t* templ);

 private:
  std::wstring output_;
  std::map<std::wstring, std::wstring> params_;
};

}  // namespace miscutil

#endif  // BASE_PARAM_BUILDER_H_
