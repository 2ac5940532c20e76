/*
 * Copies the signed-in account into the form the web pages take, and keeps one process-wide domain
 * list, parsed from the resource text on first use.
 */
#include "app/main/panel/web_user.h"

#include <utility>

#include "app/main/panel/web_rules.h"
#include "platform/duikit/duilib.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

std::vector<std::wstring>*& Domains() {
  static std::vector<std::wstring>* domains = nullptr;
  return domains;
}

}  // namespace

WebUser GetWebUser() {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  WebUser user;
  user.token = account.centralToken;
  // A negative product id is reported as 0, the value for none.
  user.product_id = account.productId > 0 ? account.productId : 0;
  user.user_id = account.userId;
  return user;
}

const std::vector<std::wstring>& ServiceDomains() {
  if (!Domains()) {
    const std::wstring text =
        DuiLib::CResourceManager::GetInstance()->GetText(kServiceDomainsKey).str();
    Domains() = new std::vector<std::wstring>(ParseServiceDomains(text));
  }
  return *Domains();
}

void SetServiceDomainsForTesting(std::vector<std::wstring> domains) {
  // Frees the old list, so references obtained earlier from ServiceDomains() must not be used
  // after this.
  delete Domains();
  Domains() = new std::vector<std::wstring>(std::move(domains));
}

}  // namespace mainpanel
