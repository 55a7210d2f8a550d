// A Qt plugin that the real program loads when a test asks it to (QT_PLUGIN_PATH to the build
// tree's plugins, QT_QPA_GENERIC_PLUGINS=boxreader): it reads each message box as it comes up,
// as a screen reader would, and adds its caption and text, apart by a tab, as one line to the
// file named in TESSELO_BOX_LOG (line breaks of the text written as \n). It only reads: the
// test answers the boxes on the screen.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>

namespace {

class BoxReader : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (box && event->type() == QEvent::Show) {
            QFile log(qEnvironmentVariable("TESSELO_BOX_LOG"));
            if (log.open(QIODevice::Append))
                log.write((box->windowTitle() + '\t' + QString(box->text()).replace('\n', "\\n") + '\n').toUtf8());
        }
        return false;
    }
};

}  // namespace

class BoxReaderPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "BoxReader.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        auto* reader = new BoxReader;
        qApp->installEventFilter(reader);
        return reader;
    }
};

#include "BoxReader.moc"
