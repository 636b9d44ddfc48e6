#pragma once
// The multipart/form-data body of a request that carries files or forced form data: fields,
// files and streams written into a memory stream, with each part's media type guessed from its
// file name through a process-wide extension table.
#include <istream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IMultipartFormDataGenerator : virtual IInterface {
  ORVEL_INTERFACE(IMultipartFormDataGenerator);
  ~IMultipartFormDataGenerator() override;
  // "multipart/form-data; boundary=" + the boundary: the request's Content-Type.
  virtual std::string ContentTypeValue() const = 0;
  virtual const std::string& Boundary() const = 0;
  virtual void AddField(std::string_view name, std::string_view value) = 0;
  // A file that cannot be read raises EOSError and adds nothing.
  virtual void AddFile(std::string_view fieldName, const std::string& filePath, std::string_view contentType = {}) = 0;
  // The whole stream, from its start.
  virtual void AddStream(std::string_view fieldName, std::istream& stream, std::string_view contentType = {},
                         std::string_view fileName = {}) = 0;
  // Finishes the body and hands it over, positioned at its start; a second call gives none.
  virtual std::shared_ptr<std::stringstream> Stream() = 0;
};

class TMultipartFormData : public virtual IMultipartFormDataGenerator {
public:
  TMultipartFormData();
  ~TMultipartFormData() override;
  std::string ContentTypeValue() const override;
  const std::string& Boundary() const override { return FBoundary; }
  void AddField(std::string_view name, std::string_view value) override;
  void AddFile(std::string_view fieldName, const std::string& filePath, std::string_view contentType = {}) override;
  void AddStream(std::string_view fieldName, std::istream& stream, std::string_view contentType = {},
                 std::string_view fileName = {}) override;
  std::shared_ptr<std::stringstream> Stream() override;

  // The given type, else the table's entry for the file name's extension, else application/octet-stream.
  static std::string MediaTypeFor(std::string_view fileName, std::string_view contentType = {});
  // Lower-case extension with its dot -> media type.
  static const std::map<std::string, std::string>& MediaTypes();

private:
  void AddPart(std::string_view fieldName, const std::string& bytes, std::string_view contentType,
               std::string_view fileName);
  std::stringstream& Data();

  std::shared_ptr<std::stringstream> FDataStream;
  std::string FBoundary;
};

class TMultipartFormDataFactory {
public:
  static std::shared_ptr<IMultipartFormDataGenerator> Create();
};

} // namespace Orvel
