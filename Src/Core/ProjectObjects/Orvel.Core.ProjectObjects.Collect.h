#pragma once
// Collecting a project's objects of one category, as the property-set and file-set services
// list, find and number them: the project's own objects in list order, then those of the root
// project a proxy stands for.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// The objects of `objectList` (an IProjectObjectList) whose category is `category` (without
// regard to case) and that support T, appended in order.
template <class T>
void AppendProjectObjectsOf(const std::shared_ptr<IInterface>& objectList, std::string_view category,
                            std::vector<std::shared_ptr<T>>& out) {
  auto list = Supports<IProjectObjectList>(objectList);
  if (!list) return;
  const int count = list->Get_Count();
  for (int i = 0; i < count; ++i) {
    auto object = list->ProjectObjects(i);
    if (!object || !SameText(object->Get_Category(), category)) continue;
    if (auto item = Supports<T>(object)) out.push_back(std::move(item));
  }
}

// The project's own objects of the category, then the root project's (when there is one).
template <class T>
std::vector<std::shared_ptr<T>> ProjectAndRootObjectsOf(const std::shared_ptr<IInterface>& ownList,
                                                        const std::shared_ptr<IKWProject>& rootProject, std::string_view category) {
  std::vector<std::shared_ptr<T>> out;
  AppendProjectObjectsOf<T>(ownList, category, out);
  if (auto root = Supports<IGetProjectObjListPriv>(rootProject)) AppendProjectObjectsOf<T>(root->GetProjObjListPriv(), category, out);
  return out;
}

// The position of the first object of that name (without regard to case), or -1.
template <class T>
int IndexOfProjectObject(const std::vector<std::shared_ptr<T>>& objects, const std::string& name) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (SameText(objects[i]->Get_Name(), name)) return static_cast<int>(i);
  return -1;
}

// The object at that position, or nothing outside the list.
template <class T>
std::shared_ptr<T> ProjectObjectAt(const std::vector<std::shared_ptr<T>>& objects, int index) {
  return index >= 0 && index < static_cast<int>(objects.size()) ? objects[static_cast<size_t>(index)] : nullptr;
}

} // namespace Orvel
