#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class TdmCon;
class TfFisaContA_Morv;
class TfMenuMorv;
class TfrmConta_select;
class TfrmConts_select;
class TfrmLogin;

namespace app {

// The six single instances of the program, filled in as they are created.
// A window created early reaches the ones created after it through this
// record, which stays at one address for the whole run: its constructor is
// given a link that reads the record when it is used, and AppInstances fills
// the whole record before any window can be shown.
struct Instances {
    TfMenuMorv* fMenuMorv = nullptr;
    TfrmLogin* frmLogin = nullptr;
    TdmCon* dmCon = nullptr;
    TfFisaContA_Morv* fFisaContA_Morv = nullptr;
    TfrmConts_select* frmConts_select = nullptr;
    TfrmConta_select* frmConta_select = nullptr;
};

// How each instance is made. Every window but the main one is given the main
// window as owner and must take it as its parent window (Qt::Window or
// Qt::Dialog), so that only the main window has a task-bar entry and the
// others stay in front of it and hide while it is minimised.
struct InstanceFactories {
    std::function<std::unique_ptr<TfMenuMorv>(const Instances&)> fMenuMorv;
    std::function<std::unique_ptr<TfrmLogin>(QWidget* owner, const Instances&)> frmLogin;
    std::function<std::unique_ptr<TdmCon>(const Instances&)> dmCon;
    std::function<std::unique_ptr<TfFisaContA_Morv>(QWidget* owner, const Instances&)> fFisaContA_Morv;
    std::function<std::unique_ptr<TfrmConts_select>(QWidget* owner, const Instances&)> frmConts_select;
    std::function<std::unique_ptr<TfrmConta_select>(QWidget* owner, const Instances&)> frmConta_select;
};

// The program's own instances and how they reach each other.
InstanceFactories programFactories();

// Creates the six instances in their fixed order, each once, and releases
// them in reverse order, also when a creation fails part-way. Every window
// but the main one starts hidden; nothing is shown, no connection is opened.
class AppInstances {
public:
    explicit AppInstances(const InstanceFactories& factories);
    ~AppInstances();
    AppInstances(const AppInstances&) = delete;
    AppInstances& operator=(const AppInstances&) = delete;

    const Instances& instances() const { return all_; }
    TfMenuMorv& mainWindow() const { return *all_.fMenuMorv; }

private:
    Instances all_;
    // In creation order; released from the last up.
    std::unique_ptr<TfMenuMorv> fMenuMorv_;
    std::unique_ptr<TfrmLogin> frmLogin_;
    std::unique_ptr<TdmCon> dmCon_;
    std::unique_ptr<TfFisaContA_Morv> fFisaContA_Morv_;
    std::unique_ptr<TfrmConts_select> frmConts_select_;
    std::unique_ptr<TfrmConta_select> frmConta_select_;
};

} // namespace app
