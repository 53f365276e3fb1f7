#pragma once

#include "services/file_picker.h"

#include <QFile>
#include <QTemporaryDir>

// A file picker for screen tests: "chooses" a file holding `content`, named `fileName`, or cancels
// when `cancel` is set. Registered as OrvantaTest.FixedFilePicker.
class FixedFilePicker : public FilePicker
{
    Q_OBJECT
    Q_PROPERTY(QString fileName MEMBER fileName_)
    Q_PROPERTY(QString content MEMBER content_)
    Q_PROPERTY(bool cancel MEMBER cancel_)
    Q_PROPERTY(int asked MEMBER asked_ NOTIFY askedChanged)
public:
    using FilePicker::FilePicker;

    QCoro::Task<std::optional<QString>> chooseFile(QString, QStringList) override
    {
        ++asked_;
        Q_EMIT askedChanged();
        if (cancel_) {
            co_return std::nullopt;
        }
        const QString path = dir_.filePath(fileName_);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content_.toUtf8());
        co_return std::optional<QString>(path);
    }

Q_SIGNALS:
    void askedChanged();

private:
    QTemporaryDir dir_;
    QString fileName_ = QStringLiteral("questions.csv");
    QString content_;
    bool cancel_ = false;
    int asked_ = 0;
};
