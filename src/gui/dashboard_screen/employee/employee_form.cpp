/*
 * Shows the fields of an Employee and turns them back into one, driven by two tables.
 * textSections() and choiceSpecs() tie a key to a caption and to a pointer to an Employee member;
 * the constructor creates an editor per entry and files it under the key, and showEmployee() and
 * read() walk the same tables to copy values in and out. Dates, the about text, the picture and
 * the active flag are outside the tables and are handled one by one in each of those methods.
 * read() changes only what the form covers, so callers pass the record whose other values should
 * survive.
 */
#include "gui/dashboard_screen/employee/employee_form.h"

#include "core/services/picture_store.h"
#include "gui/theme/palette.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/date_field.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/labels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

using Optional = std::optional<QString> Employee::*;
using Required = QString Employee::*;

// One text field bound to one Employee member. An entry must set exactly one of the two member
// pointers: `required` is tried first, and otherwise `optional` is used without a null check.
// `required` only means that the member is a plain QString; email and contactNumber use it too,
// yet may be left blank. What the user must fill in is decided by hasRequired().
struct TextSpec
{
    QString key;
    QString caption;
    QString hint;
    Required required = nullptr;
    Optional optional = nullptr;
};

// One drop-down bound to an optional member, where "nothing chosen" is stored as no value.
struct ChoiceSpec
{
    QString key;
    QString caption;
    QStringList options;
    Optional member;
};

// Per section, the fields in reading order (three to a row; bank details four).
const QList<QPair<QString, QList<TextSpec>>>& textSections()
{
    // Keys must be unique, since they index the editors and form the object names ("city" becomes
    // "cityField"). Some are also looked up literally, by hasRequired() and by the add screen for
    // "email" and "empCode". The section titles matter as well: the constructor compares them to
    // pick the row length and to place the extra fields.
    static const QList<QPair<QString, QList<TextSpec>>> sections = {
        {QStringLiteral("Employee Information"),
         {{"firstName", "First Name *", "Enter first name", &Employee::firstName},
          {"lastName", "Last Name *", "Enter last name", &Employee::lastName},
          {"email", "Email", "Enter email", &Employee::email},
          {"contactNumber", "Contact Number", "Enter phone", &Employee::contactNumber},
          {"empCode", "Emp Code *", "Enter employee code", &Employee::empCode}}},
        {QStringLiteral("Address Information"),
         {{"address", "Address", "Enter address", nullptr, &Employee::address},
          {"city", "City", "Enter city", nullptr, &Employee::city},
          {"zipcode", "Zipcode", "Enter zipcode", nullptr, &Employee::zipcode}}},
        {QStringLiteral("Emergency Information"),
         {{"emergencyContact1", "Emergency Contact 1", "Phone number", nullptr, &Employee::emergencyContact1},
          {"emergencyRelation1", "Relation", "Relation", nullptr, &Employee::emergencyRelation1},
          {"emergencyName1", "Name", "Full name", nullptr, &Employee::emergencyName1},
          {"emergencyContact2", "Emergency Contact 2", "Phone number", nullptr, &Employee::emergencyContact2},
          {"emergencyRelation2", "Relation", "Relation", nullptr, &Employee::emergencyRelation2},
          {"emergencyName2", "Name", "Full name", nullptr, &Employee::emergencyName2}}},
        {QStringLiteral("Bank Information"),
         {{"bankName", "Bank Name", "Enter bank name", nullptr, &Employee::bankName},
          {"accountNumber", "Account Number", "Enter account number", nullptr, &Employee::accountNumber},
          {"ifsc", "IFSC", "Enter IFSC code", nullptr, &Employee::ifsc},
          {"branch", "Branch", "Enter branch name", nullptr, &Employee::branch}}},
    };
    return sections;
}

// The constructor creates a menu for each entry here but places the menus by key, so a new entry
// also needs a cell there to become visible.
const QList<ChoiceSpec>& choiceSpecs()
{
    static const QList<ChoiceSpec> specs = {
        {"gender", "Gender", {"Male", "Female", "Other"}, &Employee::gender},
        {"nationality",
         "Nationality",
         {"Pakistani", "Indian", "American", "British", "Australian"},
         &Employee::nationality},
        {"shift", "Shift", {"Morning", "Afternoon", "Evening", "Night"}, &Employee::shift},
        {"designation", "Designation", {"Admin", "Manager", "Cashier", "Other"}, &Employee::designation},
        {"bloodGroup", "Blood Group", {"A+", "A-", "B+", "B-", "O+", "O-", "AB+", "AB-"}, &Employee::bloodGroup},
        {"country", "Country", {"USA", "Canada", "UK", "Pakistan", "India", "Australia"}, &Employee::country},
        {"state", "State", {"KPK", "Punjab", "Islamabad", "AJK", "Balochistan", "Sindh"}, &Employee::state},
    };
    return specs;
}

// The entry that stands for "nothing chosen": the menu labels it "Select", and given() turns it
// into no value on reading.
QString noChoice()
{
    return QString();
}

// Trims, and maps blank text to no value: " Lahore " becomes "Lahore", while three spaces become
// nullopt.
std::optional<QString> given(const QString& text)
{
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text.trimmed());
}

} // namespace

EmployeeForm::EmployeeForm(const QString& dateFormat, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("employeeForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_picture = new ImagePickerFrame;
    m_picture->setObjectName(QStringLiteral("profilePhoto"));
    // The coroutine captures nothing, so it doesn't depend on the form still existing when the
    // picture has been stored. A failure is turned into nullopt and no exception reaches the
    // picker.
    m_picture->setPictureStore([](const QString& picked) -> QCoro::Task<std::optional<QString>> {
        try {
            auto storing = PictureStore::storePickedPicture(picked);
            const QString stored = co_await std::move(storing);
            co_return std::optional<QString>(stored);
        } catch (const std::exception&) {
            co_return std::nullopt;
        }
    });
    column->addWidget(m_picture, 0, Qt::AlignLeft);

    const QDate today = QDate::currentDate();
    // The latest birth date is the day on which the form was built; the joining date may lie in
    // the future.
    m_dateOfBirth = new DateField(dateFormat, QDate(1900, 1, 1), today);
    m_dateOfBirth->setObjectName(QStringLiteral("dateOfBirthField"));
    m_joiningDate = new DateField(dateFormat, QDate(2000, 1, 1), QDate(2100, 12, 31));
    m_joiningDate->setObjectName(QStringLiteral("joiningDateField"));
    // The menus must exist before the sections are laid out, because the cells below fetch them
    // from m_choices by key.
    for (const ChoiceSpec& spec : choiceSpecs()) {
        auto* menu = new ChoiceMenu;
        menu->setObjectName(spec.key + QStringLiteral("Menu"));
        menu->setLabeller([](const QString& value) { return value.isEmpty() ? QStringLiteral("Select") : value; });
        // The empty entry comes first and is preselected, so a choice can also be taken back.
        menu->showChoices(QStringList{noChoice()} + spec.options, noChoice());
        m_choices.insert(spec.key, menu);
    }

    for (const auto& [title, fields] : textSections()) {
        column->addWidget(textLabel(title, 15, QFont::DemiBold, palette::darkTeal));
        auto* grid = new QGridLayout;
        const int perRow = title == QLatin1String("Bank Information") ? 4 : 3;
        QList<QWidget*> cells;
        for (const TextSpec& spec : fields) {
            auto* field = new QLineEdit;
            field->setObjectName(spec.key + QStringLiteral("Field"));
            field->setPlaceholderText(spec.hint);
            m_texts.insert(spec.key, field);
            cells << new FormField(spec.caption, field);
        }
        // The five text fields plus these seven give twelve cells, which fill four rows of three.
        // The order of appending is the order on screen.
        if (title == QLatin1String("Employee Information")) {
            cells << new FormField(QStringLiteral("Date of Birth"), m_dateOfBirth);
            for (const QString key : {"gender", "nationality"})
                cells << new FormField(key == QLatin1String("gender") ? "Gender" : "Nationality", m_choices.value(key));
            cells << new FormField(QStringLiteral("Joining Date"), m_joiningDate);
            cells << new FormField(QStringLiteral("Shift"), m_choices.value("shift"));
            cells << new FormField(QStringLiteral("Designation"), m_choices.value("designation"));
            cells << new FormField(QStringLiteral("Blood Group"), m_choices.value("bloodGroup"));
        } else if (title == QLatin1String("Address Information")) {
            // Country goes in before State so that both indexes hold: the result is Address,
            // Country, State, then City and Zipcode on the next row.
            cells.insert(1, new FormField(QStringLiteral("Country"), m_choices.value("country")));
            cells.insert(2, new FormField(QStringLiteral("State"), m_choices.value("state")));
        }
        // Fills the grid row by row: with three to a row, cell 5 (Date of Birth) lands in row 1,
        // column 2, counted from zero.
        for (int i = 0; i < cells.size(); ++i)
            grid->addWidget(cells.at(i), i / perRow, i % perRow);
        column->addLayout(grid);
        if (title == QLatin1String("Employee Information")) {
            m_about = new QPlainTextEdit;
            m_about->setObjectName(QStringLiteral("aboutField"));
            m_about->setFixedHeight(72);
            column->addWidget(textLabel(QStringLiteral("About"), 13, QFont::DemiBold, palette::blueGrey));
            column->addWidget(m_about);
            column->addWidget(textLabel(QStringLiteral("Maximum 60 Characters"), 11, QFont::Normal, palette::greyText));
            m_active = new QCheckBox(QStringLiteral("Active"));
            m_active->setObjectName(QStringLiteral("activeBox"));
            // A new record starts as active unless the user clears the box; showEmployee()
            // overrides this with the stored status.
            m_active->setChecked(true);
            column->addWidget(m_active);
        }
    }
}

// Overwrites every field, including those the record has no value for, so nothing from an earlier
// record remains.
void EmployeeForm::showEmployee(const Employee& employee)
{
    for (const auto& [title, fields] : textSections()) {
        for (const TextSpec& spec : fields) {
            const QString value =
                spec.required ? employee.*spec.required : (employee.*spec.optional).value_or(QString());
            m_texts.value(spec.key)->setText(value);
        }
    }
    for (const ChoiceSpec& spec : choiceSpecs()) {
        ChoiceMenu* menu = m_choices.value(spec.key);
        const QString value = (employee.*spec.member).value_or(QString());
        QStringList entries = QStringList{noChoice()} + spec.options;
        // A stored value outside the fixed options gets an entry of its own, so it is shown and
        // read() can return it instead of losing it. A nationality "Turkish", for example, is
        // appended after "Australian". The comparison is case-sensitive, and the list is rebuilt
        // on each call, so such extras don't pile up.
        if (!entries.contains(value))
            entries << value;
        menu->showChoices(entries, value);
    }
    m_dateOfBirth->setDate(employee.dateOfBirth ? std::optional<QDate>(employee.dateOfBirth->date()) : std::nullopt);
    m_joiningDate->setDate(employee.joiningDate ? std::optional<QDate>(employee.joiningDate->date()) : std::nullopt);
    m_about->setPlainText(employee.about.value_or(QString()));
    m_picture->setPath(employee.profileImagePath.value_or(QString()));
    m_active->setChecked(employee.status);
}

// Takes the record by value and returns the changed copy, leaving the caller's record as it was.
// It doesn't validate: blank names come back as empty strings, so callers check hasRequired()
// first.
Employee EmployeeForm::read(Employee base) const
{
    for (const auto& [title, fields] : textSections()) {
        for (const TextSpec& spec : fields) {
            const QString text = m_texts.value(spec.key)->text();
            // A plain member keeps a blank as an empty string, whereas an optional one becomes
            // nullopt.
            if (spec.required)
                base.*spec.required = text.trimmed();
            else
                base.*spec.optional = given(text);
        }
    }
    for (const ChoiceSpec& spec : choiceSpecs())
        base.*spec.member = given(m_choices.value(spec.key)->value());
    // The form knows only days, so a date is stored as local midnight, and an empty date field
    // clears the member.
    const auto atStartOf = [](std::optional<QDate> day) -> std::optional<QDateTime> {
        if (!day)
            return std::nullopt;
        return QDateTime(*day, QTime(0, 0));
    };
    base.dateOfBirth = atStartOf(m_dateOfBirth->date());
    base.joiningDate = atStartOf(m_joiningDate->date());
    base.about = given(m_about->toPlainText());
    base.profileImagePath = given(m_picture->path());
    base.status = m_active->isChecked();
    return base;
}

// Spaces alone count as missing. The method only answers; showing a message is left to the caller.
bool EmployeeForm::hasRequired() const
{
    for (const QString key : {"firstName", "lastName", "empCode"}) {
        if (m_texts.value(key)->text().trimmed().isEmpty())
            return false;
    }
    return true;
}
