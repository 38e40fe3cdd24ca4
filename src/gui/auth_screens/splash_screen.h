#pragma once

#include "gui/shell/route_names.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;
class Spinner;
class SplashLogo;
class UpdatePresenter;
class UpdateService;
class UserProvider;

// The first screen of every run. It shows the product's name while the application settles, gives
// the update check its chance, lets the last run's session resume, and then puts the screen that
// fits in its place: the owner registration while no owner or admin exists here, the login screen
// while nobody is signed in, the home dashboard for an owner or admin, the point-of-sale screen for
// staff.
//
// The logo, the titles and the progress ring fade in while sliding up; the version badge at the
// bottom fades in with them. The routing starts when the screen is first shown, after `waitMs`.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWaitMs = 2000;
    static constexpr int kAnimationMs = 1500;
    // How far below its place the centre block starts, as a share of its own height.
    static constexpr double kSlideShare = 0.3;

    static QString routeName() { return QString::fromUtf8(routeNames::splash); }
    // "Version 1.0.0": the version the update check compares.
    static QString versionText();

    // `users` resumes the session and answers whether an owner exists.
    explicit SplashScreen(UserProvider& users, int waitMs = kWaitMs, QWidget* parent = nullptr);
    ~SplashScreen() override;

    // The update check used by the routing: the application's service with its dialogs over this
    // screen's window, unless replaced before the screen is shown.
    void setUpdateCheck(UpdateService* service, std::shared_ptr<UpdatePresenter> presenter);

    QVariantAnimation* animation() const { return m_animation; }
    // The opacity of the centre block and the badge, and how far (pixels) the block still lies
    // below its place.
    double opacity() const;
    int slideOffset() const;

    QWidget* centreBlock() const { return m_block; }
    QLabel* versionBadge() const { return m_badge; }
    Spinner* spinner() const { return m_spinner; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupAnimations();
    void applyProgress(double progress);
    void rescale();
    void place();
    // Pixels of `units` design units at the splash's scale (the smaller of the two factors, so the
    // round logo stays round and the block fits a wide, low window).
    static int px(double units);

    QCoro::Task<void> checkLogin();
    // Steps after the update check: session, owner, route.
    QCoro::Task<void> routeOnward();
    void replaceWith(const QString& route);

    QPointer<UserProvider> m_users;
    int m_waitMs;
    bool m_started = false;
    UpdateService* m_updateService = nullptr;
    std::shared_ptr<UpdatePresenter> m_presenter;

    QWidget* m_block = nullptr;
    SplashLogo* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_tagline = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_badge = nullptr;
    QGraphicsOpacityEffect* m_blockFade = nullptr;
    QGraphicsOpacityEffect* m_badgeFade = nullptr;
    QVariantAnimation* m_animation = nullptr;
    double m_fade = 0.0;
    double m_slide = 0.0;
};
