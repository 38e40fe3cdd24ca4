/*
 * Puts a label and a switch in one framed row and keeps changes made by the program apart from the
 * user's. Values come in through display, which sets the switch and restyles the row when its
 * availability changes; the user's flips go out as changedByUser.
 */
#include "gui/widgets/toggle_row.h"

#include "gui/widgets/settings_form.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/switch_button.h"

#include <QHBoxLayout>
#include <QLabel>

ToggleRow::ToggleRow(const QString& label, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("toggleRow"));
    auto* layout = new QHBoxLayout(this);
    m_label = SettingsForm::label(label, palette::darkTeal, SettingsForm::textSize, QFont::Medium);
    m_label->setObjectName(QStringLiteral("toggleLabel"));
    m_switch = new SwitchButton;
    m_switch->setAccessibleName(label);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_switch);
    Scaler::onRescale(
        this, [layout] { layout->setContentsMargins(Scaler::w(14), Scaler::h(8), Scaler::w(14), Scaler::h(8)); });
    // setChecked emits toggled but not clicked, so display can change the value without
    // changedByUser firing.
    connect(m_switch, &SwitchButton::clicked, this, &ToggleRow::changedByUser);
    display(true, false);
}

QString ToggleRow::label() const
{
    return m_label->text();
}

void ToggleRow::display(bool available, bool value)
{
    m_available = available;
    m_switch->setEnabled(available);
    const bool shown = available && value;
    if (m_switch->isChecked() != shown)
        m_switch->setChecked(shown);
    // A new style sheet makes Qt style the row and its children again, so a change of value alone
    // stops here. The empty optional equals neither true nor false, which lets the constructor's
    // call through.
    if (m_styledFor == available)
        return;
    m_styledFor = available;
    // The row's own style sheet also sets the label's colour: a style sheet ignores the palette.
    setStyleSheet(QStringLiteral("ToggleRow { background-color: %1; border: 1px solid %2; border-radius: 8px; }"
                                 " ToggleRow QLabel { color: %3; background: transparent; border: none; }")
                      .arg(palette::css(available ? palette::white : palette::greyLight),
                           palette::css(palette::paleTeal),
                           palette::css(available ? palette::darkTeal : palette::greyText)));
}
