#pragma once
// The response a request fills while it runs: status, headers, the parsed Content-Disposition,
// and the body in memory or in the file the request asked for.
#include <istream>

#include "Core/Platform/Orvel.HttpClient.h"

namespace Orvel {

// How the client fills a response.
struct IHttpResponseInternal : virtual IInterface {
  ORVEL_INTERFACE(IHttpResponseInternal);
  ~IHttpResponseInternal() override;
  // Appends the stream from its current position to its end, then rewinds the body.
  virtual void SetContent(std::istream& stream) = 0;
  // Raw header text; the lines of one response replace the headers held so far.
  virtual void SetHeaders(std::string_view text) = 0;
  virtual void SetStatusCode(int value) = 0;
  // False when the bytes could not be stored (a full disk).
  virtual bool WriteBuffer(const void* data, size_t count) = 0;
  // Closes a file body; rewinds a memory body.
  virtual void FinalizeContent() = 0;
};

class THttpResponse : public virtual IHttpResponse, public virtual IHttpResponseInternal {
public:
  // A non-empty fileName creates that file (replacing it) for the body; failure raises EOSError.
  THttpResponse(int httpResult, std::string errorMsg, std::string_view headers, std::string fileName);
  ~THttpResponse() override;

  static std::string HttpResultString(int code);
  bool IsSuccess() const { return FStatusCode == 200; }

  std::string GetContentType() const override;
  THttpStream GetResponseStream() const override { return FStream; }
  std::string GetResponse() const override;
  int GetStatusCode() const override { return FStatusCode; }
  const TStringList& GetHeaders() const override { return FHeaders; }
  bool GetIsStringResponse() const override;
  std::string GetFileName() override;
  int64_t GetContentLength() const override;
  std::shared_ptr<IContentDisposition> GetContentDisposition() const override { return FContentDisposition; }
  std::string GetErrorMessage() const override;
  void SaveTo(const std::string& dir, const std::string& fileName = std::string()) override;

  void SetContent(std::istream& stream) override;
  void SetHeaders(std::string_view text) override;
  void SetStatusCode(int value) override { FStatusCode = value; }
  bool WriteBuffer(const void* data, size_t count) override;
  void FinalizeContent() override;

private:
  void AddHeaderLines(std::string_view text, bool skipVerbs);
  std::string BodyBytes() const;

  TStringList FHeaders;
  THttpStream FStream;
  int FStatusCode;
  std::string FFileName;
  std::string FErrorMessage;
  std::shared_ptr<IContentDisposition> FContentDisposition;
  std::string FSaveAsFile; // the file the body goes to, when there is one
};

} // namespace Orvel
