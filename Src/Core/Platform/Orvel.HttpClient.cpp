#include "Core/Platform/Orvel.HttpClient.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Platform/Orvel.HttpClient.WinHttpClient.h"

namespace Orvel {

EHttpClientException::EHttpClientException(std::string message, uint32_t errorCode)
    : Exception(std::move(message)), FError(errorCode) {}
EHttpClientException::~EHttpClientException() = default;

IContentDisposition::~IContentDisposition() = default;
IHttpResponse::~IHttpResponse() = default;
IHttpRequest::~IHttpRequest() = default;
IRestSerializer::~IRestSerializer() = default;
IHttpClient::~IHttpClient() = default;
IHttpClientInternal::~IHttpClientInternal() = default;
THttpClientBase::~THttpClientBase() = default;

std::string HttpEncodingCharSet(THttpEncoding encoding) {
  switch (encoding) {
    case THttpEncoding::UTF8: return "utf-8";
    case THttpEncoding::UTF16: return "utf-16";
    case THttpEncoding::UTF16BE: return "utf-16be";
    case THttpEncoding::ASCII: return "us-ascii";
    case THttpEncoding::None: break;
  }
  return std::string();
}

std::string EncodeHttpText(std::string_view text, THttpEncoding encoding) {
  switch (encoding) {
    case THttpEncoding::UTF16:
    case THttpEncoding::UTF16BE: {
      std::string out;
      for (char16_t u : Utf8ToUtf16(text)) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        if (encoding == THttpEncoding::UTF16) out += {lo, hi};
        else out += {hi, lo};
      }
      return out;
    }
    case THttpEncoding::ASCII: {
      std::string out;
      size_t i = 0;
      while (i < text.size()) {
        char32_t cp = NextCodePoint(text, i);
        out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
      }
      return out;
    }
    case THttpEncoding::UTF8:
    case THttpEncoding::None: break;
  }
  return std::string(text);
}

int THttpClientFactory::DefaultConnectionTimeout = 60000;
int THttpClientFactory::DefaultSendTimeout = 60000;
int THttpClientFactory::DefaultResponseTimeout = 60000;

THttpClientRef THttpClientFactory::CreateClient(std::string_view uri) {
  TUriRef value;
  std::string error;
  if (!TUriFactory::TryParseWithError(uri, false, value, error))
    throw EArgumentOutOfRangeException("Invalid Uri : " + error);
  return CreateClient(value);
}

THttpClientRef THttpClientFactory::CreateClient(const TUriRef& uri) {
  auto client = std::make_shared<THttpClient>(uri);
  client->SetConnectionTimeout(DefaultConnectionTimeout);
  client->SetSendTimeout(DefaultSendTimeout);
  client->SetResponseTimeout(DefaultResponseTimeout);
  return client;
}

namespace {
const char* ClientErrorText(uint32_t code) {
  switch (code) {
    case 12001: return "Out of handles.";
    case 12002: return "Timeout.";
    case 12004: return "Internal error.";
    case 12005: return "Invalid url.";
    case 12006: return "Unrecognized scheme.";
    case 12007: return "Name not resolved.";
    case 12009: return "Invalid option.";
    case 12011: return "Option not settable.";
    case 12012: return "Shutdown.";
    case 12015: return "Login failure.";
    case 12017: return "Operation cancelled.";
    case 12018: return "Incorrect handle type.";
    case 12019: return "Incorrect handle state.";
    case 12029: return "Cannot connect.";
    case 12030: return "Connection error.";
    case 12032: return "Resend Request.";
    case 12037: return "A required certificate is not within its validity period.";
    case 12038: return "A certificate CN name does not match the passed value.";
    case 12044: return "The server requires SSL client Authentication.";
    case 12045:
      return "A certificate chain was processed, but terminated in a root certificate that is not trusted by the trust "
             "provider.";
    case 12057: return "Certificate revocation cannot be checked because the revocation server was offline.";
    case 12100: return "Cannot call before open.";
    case 12101: return "Cannot call before send.";
    case 12102: return "Cannot call after send.";
    case 12103: return "Cannot call after open.";
    case 12150: return "Header not found.";
    case 12152: return "Invalid server response.";
    case 12153: return "Invalid header";
    case 12154: return "Invalid query request.";
    case 12155: return "Header already exists";
    case 12156: return "Redirect failed.";
    case 12157: return "An error occurred with a secure channel.";
    case 12166: return "An error occurred executing the script code in the Proxy Auto-Configuration (PAC) file.";
    case 12167: return "The PAC file cannot be downloaded.";
    case 12169: return "Invalid certificate.";
    case 12170: return "A certificate has been revoked";
    case 12172: return "Not Initialized.";
    case 12175: return "One or more errors were found in the Secure Sockets Layer (SSL) certificate sent by the server.";
    case 12178: return "A proxy for the specified URL cannot be located.";
    case 12179: return "A certificate is not valid for the requested usage";
    case 12180: return "a proxy for the specified URL cannot be located.";
    case 12181: return "A larger number of headers were present in a response than WinHTTP could receive.";
    case 12182: return "The size of headers received exceeds the limit for the request handle";
    case 12183: return "An overflow condition is encountered in the course of parsing chunked encoding.";
    case 12184: return "An incoming response exceeds an internal WinHTTP size limit.";
    case 12185:
      return "The context for the SSL client certificate does not have a private key associated with it. The client "
             "certificate may have been imported to the computer without the private key.";
    case 12186:
      return "The application does not have the required privileges to access the private key associated with the "
             "client certificate.";
    case 0x8000FFFF: return "Unexpected value";
    default: return nullptr;
  }
}
} // namespace

std::string ClientErrorToString(std::string_view prefix, uint32_t code) {
  const char* text = ClientErrorText(code);
  std::string message = text ? std::string(text) : "Unknown Error 0x" + IntToHex(code, 8);
  return std::string(prefix) + ": " + message;
}

std::string HttpMethodToString(THttpMethod method) {
  switch (method) {
    case THttpMethod::GET: return "GET";
    case THttpMethod::POST: return "POST";
    case THttpMethod::PUT: return "PUT";
    case THttpMethod::PATCH: return "PATCH";
    case THttpMethod::DELETE: return "DELETE";
  }
  return std::string();
}

} // namespace Orvel
