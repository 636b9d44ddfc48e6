/*
 * Gives the custom-action interfaces of both contract headers their destructors, the default text
 * conversion of string lists, and the creators of the strings object and property store. The
 * conversion is written purely on the list's own virtual methods, so an implementation gets it
 * without overriding anything more.
 */
#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"

#include "Core/Contracts/KW80ActionCtx_TLB.h"

#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// The headers only declare these destructors, so an interface added there needs its definition
// here too, or the program does not link.
IStringsObject::~IStringsObject() = default;
IProjectObject::~IProjectObject() = default;
IProjectObjectList::~IProjectObjectList() = default;
IProjectObjectService::~IProjectObjectService() = default;
IPropertySet::~IPropertySet() = default;
IProperty::~IProperty() = default;
IPropertyStore::~IPropertyStore() = default;
IPropertyStoreBuilder::~IPropertyStoreBuilder() = default;

std::string IStringsObject::GetText() {
  std::string text;
  for (int i = 0; i < Count(); ++i) text += Item(i) + "\r\n";
  return text;
}

// Replaces the list. A break ends an entry rather than starting one, so blank lines survive but a
// final break adds nothing: "a\r\n\r\nb\r\n" gives "a", "" and "b", and GetText returns the same
// text. An entry that itself holds a break comes back as several.
void IStringsObject::SetText(const std::string& text) {
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    Add(text.substr(start, end - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add an
    // empty entry.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

IVariablesList::~IVariablesList() = default;
ICustomEnvironmentBlock::~ICustomEnvironmentBlock() = default;
ICustomActionMessage::~ICustomActionMessage() = default;
IActionInfo::~IActionInfo() = default;
ICustomActionContext::~ICustomActionContext() = default;
ICustomActionExecuteContext::~ICustomActionExecuteContext() = default;
ICustomActionValidateContext::~ICustomActionValidateContext() = default;
ICustomActionDesignTimeContext::~ICustomActionDesignTimeContext() = default;
ICustomActionMailboxContext::~ICustomActionMailboxContext() = default;
ICustomActionMailbox::~ICustomActionMailbox() = default;
IFileReader::~IFileReader() = default;
ICustomAction::~ICustomAction() = default;
ICustomExecuteAction::~ICustomExecuteAction() = default;
ICustomIteratorAction::~ICustomIteratorAction() = default;
IActionInfoPrivate::~IActionInfoPrivate() = default;
IActionMailboxOpener::~IActionMailboxOpener() = default;
IActionMailboxPrivate::~IActionMailboxPrivate() = default;
ICustomActionContextBuilder::~ICustomActionContextBuilder() = default;
IVariablesListBuilder::~IVariablesListBuilder() = default;
ICustomEnvironmentBlockPrivate::~ICustomEnvironmentBlockPrivate() = default;
ICommandLineBuilderObject::~ICommandLineBuilderObject() = default;
IArgumentObject::~IArgumentObject() = default;

// Defined here because the creation template's header includes this interface header, which
// therefore cannot use it inline. The class must be registered before the call, or it raises.
std::shared_ptr<IStringsObject> CoStringsImpl::Create() { return CreateActionCtxAs<IStringsObject>(CLASS_StringsImpl); }
std::shared_ptr<IPropertyStore> CoPropertyStoreImpl::Create() {
  return CreateActionCtxAs<IPropertyStore>(CLASS_PropertyStoreImpl);
}
IPropertySetService::~IPropertySetService() = default;
IPropertySetList::~IPropertySetList() = default;
IKWPropertySetListPrivate::~IKWPropertySetListPrivate() = default;
IFileSetService::~IFileSetService() = default;
IFileSet::~IFileSet() = default;
IFileSetList::~IFileSetList() = default;
IFileSetListPrivate::~IFileSetListPrivate() = default;

} // namespace Orvel
