#pragma once

#include "accounts/account_gate_client.h"

namespace zelk::online::accounts {

// The desktop's own browser, as an external application.
class SystemBrowser final : public ExternalBrowser {
 public:
  Future<bool> open(const QUrl& url) override;
};

}  // namespace zelk::online::accounts
