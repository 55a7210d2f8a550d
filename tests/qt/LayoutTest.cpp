// The dialogs' windows against their layout tables: frame, font, icon, and every control's
// kind, place, size, text and tab stop; the combine label and bar as they show their values, the
// label with the widest lines it can be given.
#include "CombineLabelEndings.h"
#include "TesseloRun.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "dialogs/Verify.h"
#include "dialogs/frmTesselo.h"
#include "failures/Notices.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A dialog with its window, as the application creates it, without running it.
template <typename Dialog>
std::unique_ptr<Dialog> Created()
{
    auto dialog = std::make_unique<Dialog>();
    dialog->AttachWindow(CreateFormWindow(*dialog));
    return dialog;
}

QDialog* WindowWithCaption(const char* caption)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->windowTitle() == caption) return dialog;
    ADD_FAILURE() << "no window " << caption;
    return nullptr;
}

bool IsOfKind(QWidget* widget, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return qobject_cast<QLabel*>(widget);
    case ControlKind::Edit: return qobject_cast<QLineEdit*>(widget);
    case ControlKind::Button: return qobject_cast<QPushButton*>(widget);
    case ControlKind::GroupBox: return qobject_cast<QGroupBox*>(widget);
    case ControlKind::ProgressBar: return qobject_cast<QProgressBar*>(widget);
    }
    return false;
}

QString ShownText(QWidget* widget)
{
    // A field's label marks its mnemonic, which is underlined, not shown.
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->buddy() ? label->text().remove('&') : label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
    return "";
}

// The rectangle a control should have: the table's, with a label's width or height taken from
// its text where it sizes itself.
QRect ExpectedRectangle(const ControlLayout& control, const QFont& font)
{
    QRect rectangle(control.left, control.top, control.width, control.height);
    const QFontMetrics metrics(font);
    if (control.flags & ControlFlag::AutoSize)
        rectangle.setWidth(metrics.boundingRect(QRect(0, 0, 10000, 10000), 0, control.text).width());
    if (control.flags & ControlFlag::WordWrap)
        rectangle.setHeight(
            metrics.boundingRect(QRect(0, 0, control.width, 10000), Qt::TextWordWrap, control.text).height());
    return rectangle;
}

void ExpectBuiltFrom(const FormLayout& layout)
{
    SCOPED_TRACE(layout.caption);
    QDialog* window = WindowWithCaption(layout.caption);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(layout.clientWidth, layout.clientHeight));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(window->font().pixelSize(), 11);
    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));

    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& control = layout.Control(index);
        SCOPED_TRACE(control.name);
        auto* widget = ControlOf<QWidget>(window, control.name);
        ASSERT_TRUE(widget);
        EXPECT_TRUE(IsOfKind(widget, control.kind));
        const char* parent = control.parent == InWindow ? nullptr : control.parent->name;
        EXPECT_EQ(widget->parentWidget(), parent ? window->findChild<QWidget*>(parent) : window);
        EXPECT_EQ(widget->geometry(), ExpectedRectangle(control, widget->font()));
        EXPECT_EQ(ShownText(widget), control.text);
        EXPECT_EQ(widget->font(), window->font());
        EXPECT_EQ(bool(widget->focusPolicy() & Qt::TabFocus), bool(control.flags & ControlFlag::TabStop));
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->isDefault(), bool(control.flags & ControlFlag::DefaultButton));
        }
    }
}

// Each window is built from its layout table.
TEST(Layout, BuiltFromItsTable)
{
    const auto split = Created<TfrmSplitSize>();
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    const auto about = Created<TfrmAbout>();
    for (const FormLayout* layout : {&SplitSizeLayout, &CombineLayout, &VerifyLayout, &AboutLayout})
        ExpectBuiltFrom(*layout);
}

// No control lies over another, and each lies inside its window, with the labels as wide as their
// texts in the font Qt draws them with; the split dialog's status line holds its widest text.
// Run at 96 dots per inch, and on its own at 144.
TEST(Layout, NoControlLiesOverAnother)
{
    const auto split = Created<TfrmSplitSize>();
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    const auto about = Created<TfrmAbout>();
    for (const FormLayout* layout : {&SplitSizeLayout, &CombineLayout, &VerifyLayout, &AboutLayout}) {
        SCOPED_TRACE(layout->caption);
        QDialog* window = WindowWithCaption(layout->caption);
        ASSERT_TRUE(window);
        for (std::size_t index = 0; index < layout->controlCount; ++index) {
            const ControlLayout& control = layout->Control(index);
            if (control.parent != InWindow) continue;
            auto* widget = ControlOf<QWidget>(window, control.name);
            ASSERT_TRUE(widget);
            EXPECT_TRUE(window->rect().contains(widget->geometry())) << control.name << " lies outside the window";
            for (std::size_t other = index + 1; other < layout->controlCount; ++other) {
                const ControlLayout& otherControl = layout->Control(other);
                if (otherControl.parent != InWindow) continue;
                EXPECT_FALSE(widget->geometry().intersects(ControlOf<QWidget>(window, otherControl.name)->geometry()))
                    << control.name << " lies over " << otherControl.name;
            }
        }
    }
    split->lblStatus.SetText(SplittingLine(100));
    auto* status = ControlOf<QLabel>(WindowWithCaption("Tesselo"), "lblStatus");
    ASSERT_TRUE(status);
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
}

// A dialog makes each of its controls from a row of its own table, of the control's kind: a
// row its table lacks, or one of another kind, fails as the dialog is made, and says which,
// rather than working whatever control has its place.
TEST(Layout, ControlOutsideItsTableFails)
{
    struct Misplaced : Form {
        Misplaced() : Form(CombineLayout) {}
        TButton cmdOK{*this, CombineRows::cmdOK, [] {}};
        TButton cmdCancel{*this, SplitSizeRows::cmdCancel, [] {}};
    };
    struct Mistyped : Form {
        Mistyped() : Form(CombineLayout) {}
        TLabel cmdOK{*this, CombineRows::cmdOK};
    };
    try {
        Misplaced dialog;
        ADD_FAILURE() << "made with a control its table lacks";
    } catch (const std::logic_error& failure) {
        EXPECT_STREQ(failure.what(), "The layout of Combine has no control cmdCancel.");
    }
    try {
        Mistyped dialog;
        ADD_FAILURE() << "made with a control of another kind than its row";
    } catch (const std::logic_error& failure) {
        EXPECT_STREQ(failure.what(), "The control cmdOK of Combine is made as another kind than its layout gives.");
    }
}

// Shown, a window has the focus on its first tab stop; Tab goes round the tab stops in the
// order of the table.
TEST(Layout, TabFollowsTheTable)
{
    const auto split = Created<TfrmSplitSize>();
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    const auto about = Created<TfrmAbout>();
    for (Form* form : std::initializer_list<Form*>{split.get(), combine.get(), about.get()}) {
        const FormLayout& layout = form->Layout();
        SCOPED_TRACE(layout.caption);
        QStringList tabStops;
        for (std::size_t index = 0; index < layout.controlCount; ++index)
            if (layout.Control(index).flags & ControlFlag::TabStop) tabStops << layout.Control(index).name;

        form->Window().ShowCentred(true);
        QDialog* window = WindowWithCaption(layout.caption);
        ASSERT_TRUE(window);
        QStringList visited = {window->focusWidget() ? window->focusWidget()->objectName() : "none"};
        for (int press = 0; press < tabStops.size(); ++press) {
            PressKey(window, Qt::Key_Tab);
            visited << (window->focusWidget() ? window->focusWidget()->objectName() : "none");
        }
        EXPECT_EQ(visited, tabStops + QStringList{tabStops.front()});
        form->Window().Hide();
    }
}

// An edit field selects its whole text when it gets the focus other than by a click.
TEST(Layout, EditSelectsAllOnFocus)
{
    const auto split = Created<TfrmSplitSize>();
    split->txtMaxSize.SetText("512");
    split->txtRecoveryPieces.SetText("10%");
    split->Window().ShowCentred(true);
    QDialog* window = WindowWithCaption("Tesselo");
    ASSERT_TRUE(window && QTest::qWaitForWindowActive(window));
    auto* edit = ControlOf<QLineEdit>(window, "txtMaxSize");
    auto* recovery = ControlOf<QLineEdit>(window, "txtRecoveryPieces");
    ASSERT_TRUE(edit && recovery);
    EXPECT_EQ(edit->selectedText(), "512") << "when the window is shown";
    PressKey(window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), recovery);
    EXPECT_EQ(recovery->selectedText(), "10%") << "after Tab";
    for (int press = 0; press < 3; ++press) PressKey(window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "512") << "after going round with Tab";
    PressKey(window, Qt::Key_Tab);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "") << "after a click";
}

// A row of text a widget draws: its text, and the box its letters take in the widget.
struct DrawnRow {
    QString text;
    QRectF box;
};

// The rows of text a widget draws, as they come to the paint engine, top to bottom, drawn at the
// widget's device pixel ratio as on its screen; with its children's, unless told otherwise.
std::vector<DrawnRow> RowsDrawn(QWidget* widget,
                                QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren)
{
    class TextEngine : public QPaintEngine {
    public:
        TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // A row broken at a space may end in it; the space is not drawn.
            const QString text = item.text();
            qsizetype length = text.size();
            while (length > 0 && text[length - 1] == ' ') --length;
            const QFontMetricsF metrics(item.font());
            const QRectF box(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(text.left(length)),
                             metrics.ascent() + metrics.descent());
            DrawnRow& row = rows[at.y()];
            row.box = row.text.isEmpty() ? box : row.box.united(box);
            row.text += text.left(length);
        }
        Type type() const override { return QPaintEngine::User; }
        std::map<qreal, DrawnRow> rows;  // by baseline
    };
    class TextDevice : public QPaintDevice {
    public:
        TextDevice(QSize size, qreal ratio) : size_(size), ratio_(ratio) {}
        QPaintEngine* paintEngine() const override { return &engine; }
        mutable TextEngine engine;

    protected:
        int metric(PaintDeviceMetric metric) const override
        {
            switch (metric) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return static_cast<int>(ratio_);
            case PdmDevicePixelRatioScaled: return static_cast<int>(ratio_ * devicePixelRatioFScale());
            default: return 0;
            }
        }

    private:
        QSize size_;
        qreal ratio_;
    } device(widget->size(), widget->devicePixelRatioF());
    widget->render(&device, QPoint(), QRegion(), flags);
    std::vector<DrawnRow> rows;
    for (const auto& [baseline, row] : device.engine.rows) rows.push_back(row);
    return rows;
}

// The lines of text a widget draws, top to bottom.
QStringList LinesDrawn(QWidget* widget)
{
    QStringList lines;
    for (const DrawnRow& row : RowsDrawn(widget)) lines << row.text;
    return lines;
}

// The combine label keeps its text whole and breaks its lines at CR LF; a line too wide for it
// is drawn shortened in the middle, so that the file name at its end shows whole.
TEST(Layout, LongPathKeepsItsFileName)
{
    const std::string longFolder = "/home/someone/a-folder-with-a-rather-long-name/and-another-one-below-it";
    const struct {
        const char* what;
        std::string path;
        bool shortened;
    } cases[] = {
        {"a path that fits", "/tmp/data.bin", false},
        {"a long path", longFolder + "/data.bin", true},
        {"a long path to a long name", longFolder + "/quarterly-figures-of-2026.tar.gz", true},
    };
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    auto* label = ControlOf<QLabel>(WindowWithCaption("Combine"), "lblCombine");
    ASSERT_TRUE(label);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "Combining : " + c.path + "\r\nDone.";
        combine->lblCombine.SetText(text);
        EXPECT_EQ(combine->lblCombine.Text(), text);
        const QString line = QString::fromStdString("Combining : " + c.path);
        EXPECT_EQ(label->text(), line + "\nDone.");

        const QStringList drawn = LinesDrawn(label);
        ASSERT_EQ(drawn.size(), 2);
        EXPECT_EQ(drawn[1], "Done.");
        if (!c.shortened) {
            EXPECT_EQ(drawn[0], line);
            continue;
        }
        // The start of the line, an ellipsis, the file name.
        SCOPED_TRACE(drawn[0].toStdString());
        const QString name = line.mid(line.lastIndexOf('/'));
        ASSERT_TRUE(drawn[0].endsWith(name));
        QString start = drawn[0].chopped(name.size());
        ASSERT_TRUE(start.endsWith(QChar(0x2026)) || start.endsWith("..."));
        start.chop(start.endsWith(QChar(0x2026)) ? 1 : 3);
        EXPECT_FALSE(start.isEmpty());
        EXPECT_TRUE(line.startsWith(start));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn[0]), label->width());
    }
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->geometry(), QRect(12, 8, 209, 66));
}

// The combine label draws all it is given inside itself: the path on its first row, shortened in
// the middle so that its file name shows, and each line below it whole, broken at its spaces
// where it is too wide. Run at 96 dots per inch, and on its own at 144 (QT_SCALE_FACTOR 1.5, as
// Qt scales the dialogs on a screen of that resolution).
TEST(Layout, CombineLabelDrawsEveryLineWhole)
{
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    auto* label = ControlOf<QLabel>(WindowWithCaption("Combine"), "lblCombine");
    ASSERT_TRUE(label);
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1;
    ASSERT_EQ(label->devicePixelRatioF(), scale) << "not drawn at the resolution asked for";
    std::printf("the combine label at %g dots per inch\n", 96 * scale);
    const std::string path = "/home/someone/a-folder-with-a-rather-long-name/and-another-one-below-it/data.bin";

    for (const char* ending : CombineLabelEndings) {
        SCOPED_TRACE(ending);
        combine->lblCombine.SetText("Combining : " + path + "\r\n" + ending);
        const std::vector<DrawnRow> rows = RowsDrawn(label);
        ASSERT_FALSE(rows.empty());
        for (const DrawnRow& row : rows) {
            EXPECT_TRUE(QRectF(label->rect()).contains(row.box))
                << "'" << row.text.toStdString() << "' lies outside the label";
        }
        EXPECT_TRUE(rows[0].text.startsWith("Combining : /home/") &&
                    rows[0].text.endsWith(QChar(0x2026) + QString("/data.bin")))
            << "the first row is '" << rows[0].text.toStdString() << "'";
        // Each line below the path, from the rows it takes, joined again at their spaces.
        std::size_t row = 1;
        for (const QString& line : QString(ending).split("\r\n")) {
            QString drawn = row < rows.size() ? rows[row++].text : "";
            while (drawn != line && row < rows.size() && line.startsWith(drawn + ' ')) drawn += ' ' + rows[row++].text;
            EXPECT_EQ(drawn.toStdString(), line.toStdString());
        }
        EXPECT_EQ(row, rows.size()) << "more rows than lines";
    }
}

// The dialogs follow the resolution the desktop gives its fonts (on X11 Xft.dpi, which the
// desktops' settings for larger text set; here QT_FONT_DPI): Qt scales each window with its font
// and its layout by that resolution over 96 dots per inch, so that each control keeps the place
// its table gives it and every text is drawn whole inside its control. Run at 96 dots per inch,
// and on its own at 144 and 192.
TEST(Layout, FollowsTheDesktopFontResolution)
{
    const double dpi = qEnvironmentVariableIsSet("QT_FONT_DPI") ? qgetenv("QT_FONT_DPI").toDouble() : 96;
    std::printf("the dialogs at %g dots per inch\n", dpi);
    const auto split = Created<TfrmSplitSize>();
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    const auto about = Created<TfrmAbout>();
    for (const FormLayout* layout : {&SplitSizeLayout, &CombineLayout, &VerifyLayout, &AboutLayout}) {
        SCOPED_TRACE(layout->caption);
        QDialog* window = WindowWithCaption(layout->caption);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->devicePixelRatioF(), dpi / 96) << "not scaled to the desktop's resolution";
        ExpectBuiltFrom(*layout);
        for (std::size_t index = 0; index < layout->controlCount; ++index) {
            const ControlLayout& control = layout->Control(index);
            SCOPED_TRACE(control.name);
            auto* widget = ControlOf<QWidget>(window, control.name);
            const QString text = ShownText(widget);
            if (text.isEmpty() || control.kind == ControlKind::Edit || (control.flags & ControlFlag::PathEllipsis))
                continue;
            // A group box's own text is its caption, without the controls inside it.
            const std::vector<DrawnRow> rows = RowsDrawn(
                widget, control.kind == ControlKind::GroupBox ? QWidget::DrawWindowBackground
                                                              : QWidget::DrawWindowBackground | QWidget::DrawChildren);
            ASSERT_FALSE(rows.empty()) << "draws no text";
            QString drawn;
            for (const DrawnRow& row : rows) {
                drawn += ' ' + row.text;
                EXPECT_TRUE(QRectF(widget->rect()).contains(row.box))
                    << "'" << row.text.toStdString() << "' is cut off";
            }
            EXPECT_EQ(drawn.simplified().toStdString(), text.simplified().toStdString());
        }
    }
}

// A progress bar with nothing to count stands empty.
TEST(Layout, EmptyProgressBar)
{
    const auto combine = Created<TfrmCombine>();
    const auto verify = Created<TfrmVerify>();
    auto* bar = ControlOf<QProgressBar>(WindowWithCaption("Combine"), "pgbCombine");
    ASSERT_TRUE(bar);
    const QImage empty = bar->grab().toImage();
    combine->pgbCombine.SetMax(0);
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->grab().toImage(), empty) << "drawn as a busy indicator";
    combine->pgbCombine.SetMax(2);
    combine->pgbCombine.SetPosition(1);
    EXPECT_NE(bar->grab().toImage(), empty);
}

}  // namespace
