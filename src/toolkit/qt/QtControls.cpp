#include "QtControls.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <limits>

namespace {

// An edit field whose whole text is selected whenever it gets the focus other than by a click.
class SelectingLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason) selectAll();
    }
};

// A bar with nothing to count (maximum 0) stands empty; Qt would show it as a busy indicator.
class StillProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override
    {
        QProgressBar::initStyleOption(option);
        if (option->minimum == option->maximum) option->maximum = option->minimum + 1;
    }
};

// A label that draws its text a line at a time. A line that holds a path and is too wide for it
// is shortened as a path is shortened: the line keeps its start and its end from the last slash
// on (the file name), and an ellipsis takes the place of what lies between; a file name too wide
// for that loses its middle too. Any other line too wide breaks at its spaces into rows. Its
// text stays whole; only what it draws is shortened.
class PathLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QRect area = contentsRect();
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        for (const QString& line : text().split('\n')) {
            // A path keeps its start and its file name; any other line breaks at its spaces.
            const bool path = line.contains('/');
            const QString shown = path ? Shortened(line, area.width()) : line;
            const int flags = static_cast<int>(alignment()) | (path ? 0 : Qt::TextWordWrap);
            style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), shown, foregroundRole());
            // An empty line takes its row too.
            const int height = style()->itemTextRect(fontMetrics(), area, flags, isEnabled(), shown).height();
            area.setTop(area.top() + std::max(height, fontMetrics().lineSpacing()));
        }
    }

private:
    QString Shortened(const QString& line, int width) const
    {
        const QFontMetrics metrics = fontMetrics();
        if (metrics.horizontalAdvance(line) <= width) return line;
        const qsizetype slash = line.lastIndexOf('/');
        const QString name = line.mid(slash);
        const int nameWidth = metrics.horizontalAdvance(name);
        if (slash <= 0 || nameWidth + metrics.horizontalAdvance(QChar(0x2026)) > width)
            return metrics.elidedText(line, Qt::ElideMiddle, width);
        return metrics.elidedText(line.left(slash), Qt::ElideRight, width - nameWidth) + name;
    }
};

QWidget* NewWidget(const ControlLayout& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::Label: {
        auto* label = control.flags & ControlFlag::PathEllipsis ? new PathLabel(parent) : new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(control.flags & ControlFlag::WordWrap);
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new SelectingLineEdit(parent);
        edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
        return edit;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(parent);
        button->setDefault(control.flags & ControlFlag::DefaultButton);
        return button;
    }
    case ControlKind::GroupBox: return new QGroupBox(parent);
    case ControlKind::ProgressBar: {
        auto* bar = new StillProgressBar(parent);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    }
    return nullptr;
}

}  // namespace

QWidget* CreateControl(const ControlLayout& control, QWidget* parent)
{
    QWidget* widget = NewWidget(control, parent);
    widget->setObjectName(control.name);
    widget->setGeometry(control.left, control.top, control.width, control.height);
    if (!(control.flags & ControlFlag::TabStop))
        widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(widget->focusPolicy() & ~Qt::TabFocus));
    ShowControlText(widget, control, control.text);
    return widget;
}

void ShowControlText(QWidget* widget, const ControlLayout& control, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    switch (control.kind) {
    case ControlKind::Label: {
        auto* label = static_cast<QLabel*>(widget);
        // The first letter of a field's label is its mnemonic (the label is the field's buddy).
        const QString labelText = control.flags & ControlFlag::FieldLabel ? QString::fromStdString(FieldLabelText(text))
                                                                         : shown;
        label->setText(QString(labelText).replace("\r\n", "\n"));
        if (control.flags & ControlFlag::AutoSize) label->resize(label->sizeHint().width(), control.height);
        if (control.flags & ControlFlag::WordWrap) label->resize(control.width, label->heightForWidth(control.width));
        break;
    }
    case ControlKind::Edit: static_cast<QLineEdit*>(widget)->setText(shown); break;
    case ControlKind::Button: static_cast<QPushButton*>(widget)->setText(shown); break;
    case ControlKind::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(shown); break;
    case ControlKind::ProgressBar: break;
    }
}
