#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where QML finds the application's asset files.
class AssetLocator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString logoPath READ logoPath CONSTANT)
public:
    using QObject::QObject;
    QString logoPath() const;
};
