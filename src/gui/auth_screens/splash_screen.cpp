/*
 * Fades and slides a centred block into view together with a version badge, and separately decides
 * which screen follows. The first show starts both the animation and a timer. The animation feeds
 * applyProgress(), which sets m_fade and m_slide and lets place() move the widgets; the timer
 * leads to checkLogin(), then routeOnward(), then replaceWith(). The two do not wait for each
 * other. Sizes are kept in design units and turned into pixels by rescale(), which runs again when
 * the Scaler changes.
 */
#include "gui/auth_screens/splash_screen.h"

#include "core/app_notifier.h"
#include "gui/auth_screens/sign_in_routes.h"
#include "gui/auth_screens/splash_logo.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"
#include "core/services/update_service.h"
#include "gui/shell/downloading_popup.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/update_dialogs.h"
#include "gui/shell/update_offer_dialog.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/spinner.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Design units of the splash.
constexpr double logoSize = 170;
constexpr double logoPadding = 26;
constexpr double shadowReach = 22;
constexpr double titleSize = 34;
constexpr double titleSpacing = 6;
constexpr double taglineSize = 17;
constexpr double loadingSize = 14;
constexpr double spinnerSize = 34;
constexpr double badgeTextSize = 12;
constexpr double badgeBottom = 36;

constexpr double gapAboveTitle = 20;
constexpr double gapAboveTagline = 8;
constexpr double gapAboveSpinner = 44;
constexpr double gapAboveLoading = 14;

QFont splashFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, pixels));
    font.setWeight(weight);
    return font;
}

QLabel* centredLabel(const QString& text, QRgb colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::css(colour)));
    return label;
}

// The gentle start of the fade: the standard ease-in curve (0.42, 0) → (1, 1).
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment takes two control points and the end point; it starts at (0, 0) and has to end
    // at (1, 1) to cover the whole progress.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

QString SplashScreen::versionText()
{
    return QStringLiteral("Version ") + UpdateService::runningVersion();
}

SplashScreen::SplashScreen(UserProvider& users, int waitMs, QWidget* parent)
    : QWidget(parent), m_users(&users), m_waitMs(qMax(0, waitMs))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(palette::lightCyan));
    setPalette(colours);

    m_block = new QWidget(this);
    m_block->setObjectName(QStringLiteral("splashBlock"));
    auto* column = new QVBoxLayout(m_block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_logo = new SplashLogo(m_block);
    m_title = centredLabel(QStringLiteral("VARNEK POS"), palette::darkTeal, m_block);
    m_title->setObjectName(QStringLiteral("splashTitle"));
    m_tagline = centredLabel(QStringLiteral("Desktop Point of Sale System"), palette::blueGrey, m_block);
    m_tagline->setObjectName(QStringLiteral("splashTagline"));
    m_spinner = new Spinner(m_block);
    m_spinner->setObjectName(QStringLiteral("splashSpinner"));
    m_spinner->setColor(QColor(palette::accent));
    m_loading = centredLabel(QStringLiteral("Loading..."), palette::blueGrey, m_block);
    m_loading->setObjectName(QStringLiteral("splashLoading"));

    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    // This and the three other empty spacers are placeholders: rescale() gives them their heights,
    // matched by order.
    column->addSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(0);
    column->addWidget(m_tagline);
    column->addSpacing(0);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addSpacing(0);
    column->addWidget(m_loading);

    m_badge = new QLabel(versionText(), this);
    m_badge->setObjectName(QStringLiteral("versionBadge"));
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setAlignment(Qt::AlignCenter);

    // An effect can sit on one widget at a time, so the block and the badge have one each;
    // applyProgress() keeps them equal.
    m_blockFade = new QGraphicsOpacityEffect(m_block);
    m_block->setGraphicsEffect(m_blockFade);
    m_badgeFade = new QGraphicsOpacityEffect(m_badge);
    m_badge->setGraphicsEffect(m_badgeFade);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });

    rescale();
    // Sets the starting state before the first paint; an opacity effect is not fully transparent
    // by default.
    applyProgress(0.0);
    connect(&Scaler::instance(), &Scaler::changed, this, &SplashScreen::rescale);
}

SplashScreen::~SplashScreen()
{
    m_animation->stop();
}

void SplashScreen::setUpdateCheck(UpdateService* service, std::shared_ptr<UpdatePresenter> presenter)
{
    // The service is not owned. A null service or presenter is allowed, each falling back to its
    // own default in checkLogin().
    m_updateService = service;
    m_presenter = std::move(presenter);
}

double SplashScreen::opacity() const
{
    return m_fade;
}

int SplashScreen::slideOffset() const
{
    // m_slide runs from 1 to 0: when it is 0.5, a block 300 pixels high lies 0.5 * 0.3 * 300 = 45
    // pixels low.
    return int(std::lround(m_slide * kSlideShare * m_block->height()));
}

int SplashScreen::px(double units)
{
    const Scaler& scaler = Scaler::instance();
    const double factor = qMin(scaler.widthFactor(), scaler.heightFactor());
    const int pixels = int(std::lround(units * factor));
    // A positive size never rounds down to nothing: 6 units at a factor of 0.05 give 0.3, which
    // rounds to 0 and becomes 1.
    return units > 0 ? qMax(1, pixels) : pixels;
}

void SplashScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event again after being hidden; the flag keeps the animation and the
    // routing to one run.
    if (m_started)
        return;
    m_started = true;
    setupAnimations();
    // The wait belongs to the screen: a screen closed before it ends leaves nothing waiting.
    QTimer::singleShot(m_waitMs, this, [this] {
        // QCoro starts the task at once and lets it run on after the handle is dropped.
        auto checking = checkLogin();
        Q_UNUSED(checking);
    });
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SplashScreen::setupAnimations()
{
    m_animation->start();
}

void SplashScreen::applyProgress(double progress)
{
    static const QEasingCurve fade = easeIn();
    static const QEasingCurve slide(QEasingCurve::OutCubic);
    m_fade = fade.valueForProgress(progress);
    // The slide slows towards the end: at half the progress OutCubic is already at 0.875, which
    // leaves m_slide at 0.125.
    m_slide = 1.0 - slide.valueForProgress(progress);
    m_blockFade->setOpacity(m_fade);
    m_badgeFade->setOpacity(m_fade);
    place();
}

void SplashScreen::rescale()
{
    m_logo->setSizes(px(logoSize), px(logoPadding), px(shadowReach));

    QFont title = splashFont(px(titleSize), QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, px(titleSpacing));
    m_title->setFont(title);
    // The spacing also follows the last letter; as much room before the first keeps the name centred.
    m_title->setContentsMargins(px(titleSpacing), 0, 0, 0);
    m_tagline->setFont(splashFont(px(taglineSize)));
    m_loading->setFont(splashFont(px(loadingSize)));
    m_spinner->setDiameter(px(spinnerSize));
    m_spinner->setLineWidth(qMax(2.0, px(spinnerSize) / 11.0));

    auto* column = static_cast<QVBoxLayout*>(m_block->layout());
    // One height per spacer, in the order the constructor added them. A fifth spacer in the column
    // would read past the end of this array.
    const double gaps[] = {gapAboveTitle, gapAboveTagline, gapAboveSpinner, gapAboveLoading};
    int gap = 0;
    for (int index = 0; index < column->count(); ++index) {
        if (QSpacerItem* spacer = column->itemAt(index)->spacerItem())
            spacer->changeSize(0, px(gaps[gap++]), QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    // A layout does not notice changeSize() by itself; it has to be told to compute its sizes
    // again.
    column->invalidate();

    m_badge->setFont(splashFont(px(badgeTextSize), QFont::DemiBold));
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: %3px;"
                                          " padding: %4px %5px; }")
                               .arg(palette::css(palette::accentDark), palette::css(palette::accent, 0.12))
                               .arg(px(12))
                               .arg(px(6))
                               .arg(px(16)));
    place();
}

void SplashScreen::place()
{
    // Fonts and spacers may have changed since the last call, so the block is fitted before its
    // size is used to centre it. In a window 800 high a block of 400 starts at 200 + 120 = 320 and
    // ends at 200.
    m_block->adjustSize();
    const QSize block = m_block->size();
    const int x = (width() - block.width()) / 2;
    const int y = (height() - block.height()) / 2 + slideOffset();
    m_block->setGeometry(x, y, block.width(), block.height());

    m_badge->adjustSize();
    m_badge->move((width() - m_badge->width()) / 2, height() - px(badgeBottom) - m_badge->height());
}

QCoro::Task<void> SplashScreen::checkLogin()
{
    // The wait below may outlast the screen, so members are touched after it only once self is
    // known to be set.
    const QPointer<SplashScreen> self(this);
    qCInfo(lcUi).noquote() << "🔥 UPDATE CHECK CALLED";
    const QPointer<UpdateService> service = m_updateService ? m_updateService : &UpdateService::instance();
    // The default dialogs are made this late because by now window() is the window the screen is
    // shown in.
    std::shared_ptr<UpdatePresenter> presenter = m_presenter ? m_presenter : std::make_shared<UpdateDialogs>(window());
    auto checking = service->checkForUpdate(std::move(presenter));
    const bool updating = co_await std::move(checking);
    if (!self)
        co_return;
    // The connection is single-shot, so a repeated signal does not route twice.
    if (updating) {
        // The update flow takes over and ends the application. An update that does not go ahead
        // lets the start go on from here.
        if (service)
            connect(service, &UpdateService::updateAbandoned, this, &SplashScreen::routeOnward,
                    Qt::SingleShotConnection);
        co_return;
    }
    auto routing = routeOnward();
    co_await std::move(routing);
}

QCoro::Task<void> SplashScreen::routeOnward()
{
    const QPointer<SplashScreen> self(this);
    try {
        const QPointer<UserProvider> users = m_users;
        if (!users)
            co_return;
        // Resuming comes first, as currentUser() below depends on the session it restores.
        auto resuming = users->init();
        co_await std::move(resuming);
        if (!self || !users)
            co_return;
        auto asking = users->ownerExists();
        const bool ownerExists = co_await std::move(asking);
        if (!self || !users)
            co_return;
        if (!ownerExists) {
            replaceWith(routeNames::remoteRegister);
            co_return;
        }
        // Nobody signed in and a role without a home both end at the login screen; a staff user
        // goes to the point-of-sale route.
        const std::optional<User> user = users->currentUser();
        replaceWith(user ? signInRoutes::homeForRole(user->role).value_or(QString::fromUtf8(routeNames::login))
                         : QString::fromUtf8(routeNames::login));
    } catch (const std::exception& error) {
        // The exception may come out of a wait, after the screen has gone; then there is neither a
        // message nor a new route.
        if (!self)
            co_return;
        AppNotifier::error(QStringLiteral("Error: ") + PosError::textOf(error));
        replaceWith(QString::fromUtf8(routeNames::login));
    }
}

void SplashScreen::replaceWith(const QString& route)
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(route);
}
