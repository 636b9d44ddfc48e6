#pragma once
// A host for tests: it answers each request of the UI services from a script of expected requests
// and canned answers, in order, and fails the test on any other request. A dialog is answered by
// a function that drives the presenter as a user would (edits, clicks, commands) and closes it.
// Installed for the runner's lifetime; it fails the test when expected requests are left over.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"

namespace KWTest {

class TScriptedUIServices : public Orvel::IKWUIServices {
public:
  struct TStep {
    std::string Kind;
    std::string Expected;
    // Matches and answers the request; false when it is not the expected one.
    std::function<bool(void* request, int& answer)> Answer;
  };

  void Push(TStep step) { FSteps.push_back(std::move(step)); }
  size_t Pending() const { return FSteps.size(); }
  std::string PendingText() const {
    std::string text;
    for (const auto& s : FSteps) text += "\n  " + s.Kind + " " + s.Expected;
    return text;
  }
  // Every request in the order it came, as "kind: detail".
  const std::vector<std::string>& Requests() const { return FRequests; }

  bool MessageBox(const Orvel::TMessageBoxRequest& request, int& answer) override {
    answer = request.DefaultResult();
    return Next("message", request.Text, const_cast<Orvel::TMessageBoxRequest*>(&request), answer);
  }
  bool InputBox(Orvel::TInputBoxRequest& request) override {
    int answer = 0;
    return Next("input", request.Caption, &request, answer) && answer;
  }
  bool FileDialog(Orvel::TFileDialogRequest& request) override {
    int answer = 0;
    return Next("file dialog", request.Title, &request, answer) && answer;
  }
  bool ZoomEdit(Orvel::TZoomEditRequest& request) override {
    int answer = 0;
    return Next("zoom edit", request.Value, &request, answer) && answer;
  }
  int ShowModal(Orvel::TKWPresenter& presenter) override {
    int answer = Orvel::mrCANCEL;
    if (!Next("dialog", presenter.Caption(), &presenter, answer)) return Orvel::mrCANCEL;
    if (presenter.ModalResult() == Orvel::mrNone) {
      ADD_FAILURE() << "the dialog \"" << presenter.Caption() << "\" was left open";
      return Orvel::mrCANCEL;
    }
    return presenter.ModalResult();
  }
  bool OpenVariableEditor() override {
    int answer = 0;
    return Next("variable editor", "", nullptr, answer) && answer;
  }

private:
  bool Next(const std::string& kind, const std::string& detail, void* request, int& answer) {
    FRequests.push_back(kind + ": " + detail);
    if (FSteps.empty()) {
      ADD_FAILURE() << "unexpected " << kind << " request: \"" << detail << "\"";
      return false;
    }
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    if (step.Kind != kind || !step.Answer(request, answer)) {
      ADD_FAILURE() << "expected " << step.Kind << " \"" << step.Expected << "\", got " << kind << " \"" << detail << "\"";
      return false;
    }
    return true;
  }

  std::deque<TStep> FSteps;
  std::vector<std::string> FRequests;
};

class TScriptedUIRunner {
public:
  TScriptedUIRunner() : FServices(std::make_shared<TScriptedUIServices>()) { FPrevious = Orvel::SetUIServices(FServices); }
  ~TScriptedUIRunner() {
    Orvel::SetUIServices(FPrevious);
    EXPECT_EQ(FServices->Pending(), 0u) << "requests that never came:" << FServices->PendingText();
  }
  TScriptedUIRunner(const TScriptedUIRunner&) = delete;
  TScriptedUIRunner& operator=(const TScriptedUIRunner&) = delete;

  // A message box whose text is exactly `text`; a person presses `answer`.
  TScriptedUIRunner& Message(const std::string& text, int answer = Orvel::mrOK,
                             std::optional<Orvel::TMsgDlgType> kind = std::nullopt) {
    FServices->Push({"message", text, [=](void* r, int& a) {
                       auto& request = *static_cast<Orvel::TMessageBoxRequest*>(r);
                       if (request.Text != text || (kind && request.Kind() != *kind)) return false;
                       a = answer;
                       return true;
                     }});
    return *this;
  }
  // An input box with this caption; nullopt cancels it, a text confirms with that text.
  TScriptedUIRunner& Input(const std::string& caption, std::optional<std::string> entered,
                           std::function<void(const Orvel::TInputBoxRequest&)> check = {}) {
    FServices->Push({"input", caption, [=](void* r, int& a) {
                       auto& request = *static_cast<Orvel::TInputBoxRequest*>(r);
                       if (request.Caption != caption) return false;
                       if (check) check(request);
                       a = entered.has_value();
                       if (entered) request.Value = *entered;
                       return true;
                     }});
    return *this;
  }
  // A file or folder dialog of this kind; no files cancels it.
  TScriptedUIRunner& FileDialog(Orvel::TFileDialogRequest::TKind kind, std::vector<std::string> files,
                                std::function<void(const Orvel::TFileDialogRequest&)> check = {}) {
    FServices->Push({"file dialog", KindName(kind), [=](void* r, int& a) {
                       auto& request = *static_cast<Orvel::TFileDialogRequest*>(r);
                       if (request.Kind != kind) return false;
                       if (check) check(request);
                       a = !files.empty();
                       request.Files = files;
                       return true;
                     }});
    return *this;
  }
  // The zoom editor; nullopt cancels.
  TScriptedUIRunner& ZoomEdit(std::optional<std::string> edited) {
    FServices->Push({"zoom edit", "", [=](void* r, int& a) {
                       a = edited.has_value();
                       if (edited) static_cast<Orvel::TZoomEditRequest*>(r)->Value = *edited;
                       return true;
                     }});
    return *this;
  }
  // A dialog with this caption, driven by `user`, who must close it.
  template <class TPresenter>
  TScriptedUIRunner& Dialog(const std::string& caption, std::function<void(TPresenter&)> user) {
    FServices->Push({"dialog", caption, [=](void* r, int&) {
                       auto& presenter = *static_cast<Orvel::TKWPresenter*>(r);
                       auto* typed = dynamic_cast<TPresenter*>(&presenter);
                       if (presenter.Caption() != caption || !typed) return false;
                       user(*typed);
                       return true;
                     }});
    return *this;
  }
  TScriptedUIRunner& VariableEditor(bool opened = true) {
    FServices->Push({"variable editor", "", [=](void*, int& a) {
                       a = opened;
                       return true;
                     }});
    return *this;
  }

  const std::vector<std::string>& Requests() const { return FServices->Requests(); }

private:
  static std::string KindName(Orvel::TFileDialogRequest::TKind kind) {
    switch (kind) {
      case Orvel::TFileDialogRequest::dkOpenFile: return "open";
      case Orvel::TFileDialogRequest::dkSaveFile: return "save";
      default: return "folder";
    }
  }
  std::shared_ptr<TScriptedUIServices> FServices;
  std::shared_ptr<Orvel::IKWUIServices> FPrevious;
};

} // namespace KWTest
