#include "Core/Platform/Orvel.Windows.CredApi.h"

#include <initializer_list>

namespace Orvel {

namespace {

// Codes compared as 32-bit values, as the SDK's macros do.
uint32_t Code(int64_t v) { return static_cast<uint32_t>(v); }
uint32_t HResultFromWin32(uint32_t e) { return static_cast<int32_t>(e) <= 0 ? e : ((e & 0xFFFF) | 0x80070000u); }
uint32_t HResultFromNt(uint32_t s) { return s | 0x10000000u; }

struct TCodePair {
  uint32_t Win32;
  uint32_t NtStatus;
};

bool Matches(int64_t status, std::initializer_list<TCodePair> pairs) {
  uint32_t s = Code(status);
  for (const auto& p : pairs) {
    if (s == p.Win32 || s == HResultFromWin32(p.Win32)) return true;
    if (p.NtStatus != 0 && (s == p.NtStatus || s == HResultFromNt(p.NtStatus))) return true;
  }
  return false;
}

constexpr uint32_t ERROR_ACCESS_DENIED = 5, STATUS_ACCESS_DENIED = 0xC0000022;
constexpr uint32_t ERROR_INVALID_PASSWORD = 86, STATUS_WRONG_PASSWORD = 0xC000006A;
constexpr uint32_t ERROR_LOGON_FAILURE = 1326, STATUS_LOGON_FAILURE = 0xC000006D;
constexpr uint32_t ERROR_ACCOUNT_RESTRICTION = 1327, STATUS_ACCOUNT_RESTRICTION = 0xC000006E;
constexpr uint32_t ERROR_PASSWORD_EXPIRED = 1330, STATUS_PASSWORD_EXPIRED = 0xC0000071;
constexpr uint32_t ERROR_ACCOUNT_DISABLED = 1331, STATUS_ACCOUNT_DISABLED = 0xC0000072;
constexpr uint32_t ERROR_DOWNGRADE_DETECTED = 1265, STATUS_DOWNGRADE_DETECTED = 0xC0000388;
constexpr uint32_t ERROR_LOGON_TYPE_NOT_GRANTED = 1385, STATUS_LOGON_TYPE_NOT_GRANTED = 0xC000015B;
constexpr uint32_t ERROR_ACCOUNT_EXPIRED = 1793, STATUS_ACCOUNT_EXPIRED = 0xC0000193;
constexpr uint32_t ERROR_PASSWORD_MUST_CHANGE = 1907, STATUS_PASSWORD_MUST_CHANGE = 0xC0000224;
constexpr uint32_t ERROR_ACCOUNT_LOCKED_OUT = 1909, STATUS_ACCOUNT_LOCKED_OUT = 0xC0000234;
constexpr uint32_t ERROR_AUTHENTICATION_FIREWALL_FAILED = 1935, STATUS_AUTHENTICATION_FIREWALL_FAILED = 0xC0000413;
constexpr uint32_t NERR_PasswordExpired = 2242;
constexpr uint32_t SEC_E_LOGON_DENIED = 0x8009030C, SEC_E_NO_CREDENTIALS = 0x8009030E;

} // namespace

bool CREDUIP_IS_USER_PASSWORD_ERROR(int64_t status) {
  uint32_t s = Code(status);
  if (s == SEC_E_NO_CREDENTIALS || s == SEC_E_LOGON_DENIED) return true;
  return Matches(status, {{ERROR_LOGON_FAILURE, STATUS_LOGON_FAILURE},
                          {ERROR_ACCESS_DENIED, STATUS_ACCESS_DENIED},
                          {ERROR_INVALID_PASSWORD, STATUS_WRONG_PASSWORD}});
}

bool CREDUIP_IS_DOWNGRADE_ERROR(int64_t status) {
  return Matches(status, {{ERROR_DOWNGRADE_DETECTED, STATUS_DOWNGRADE_DETECTED}});
}

bool CREDUIP_IS_EXPIRED_ERROR(int64_t status) {
  return Matches(status, {{ERROR_PASSWORD_EXPIRED, STATUS_PASSWORD_EXPIRED},
                          {ERROR_PASSWORD_MUST_CHANGE, STATUS_PASSWORD_MUST_CHANGE},
                          {NERR_PasswordExpired, 0}});
}

bool CREDUI_IS_AUTHENTICATION_ERROR(int64_t status) {
  return CREDUIP_IS_USER_PASSWORD_ERROR(status) || CREDUIP_IS_DOWNGRADE_ERROR(status) || CREDUIP_IS_EXPIRED_ERROR(status);
}

bool CREDUI_NO_PROMPT_AUTHENTICATION_ERROR(int64_t status) {
  return Matches(status, {{ERROR_AUTHENTICATION_FIREWALL_FAILED, STATUS_AUTHENTICATION_FIREWALL_FAILED},
                          {ERROR_ACCOUNT_DISABLED, STATUS_ACCOUNT_DISABLED},
                          {ERROR_ACCOUNT_RESTRICTION, STATUS_ACCOUNT_RESTRICTION},
                          {ERROR_ACCOUNT_LOCKED_OUT, STATUS_ACCOUNT_LOCKED_OUT},
                          {ERROR_ACCOUNT_EXPIRED, STATUS_ACCOUNT_EXPIRED},
                          {ERROR_LOGON_TYPE_NOT_GRANTED, STATUS_LOGON_TYPE_NOT_GRANTED}});
}

} // namespace Orvel
