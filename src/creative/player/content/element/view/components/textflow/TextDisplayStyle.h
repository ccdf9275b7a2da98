#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view::components {

// What a plain-text item of a skin shows and how: its text, font, colour,
// alignments and wrapping, bound by the skin's Text or TextEdit. The values
// start at a Qt Quick Text's own defaults; each change is announced once.
class TextDisplayStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("text styles are made by their views")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    // Qt::AlignLeft, AlignRight, AlignHCenter or AlignJustify.
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY horizontalAlignmentChanged FINAL)
    // Qt::AlignTop, AlignVCenter or AlignBottom.
    Q_PROPERTY(int verticalAlignment READ verticalAlignment WRITE setVerticalAlignment NOTIFY verticalAlignmentChanged FINAL)
    // Wraps at word boundaries, or anywhere in a word too long for a line.
    Q_PROPERTY(bool wrapped READ wrapped WRITE setWrapped NOTIFY wrappedChanged FINAL)
public:
    explicit TextDisplayStyle(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int horizontalAlignment() const { return m_horizontalAlignment; }
    void setHorizontalAlignment(int alignment);
    int verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(int alignment);
    bool wrapped() const { return m_wrapped; }
    void setWrapped(bool wrapped);

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void horizontalAlignmentChanged();
    void verticalAlignmentChanged();
    void wrappedChanged();

private:
    QString m_text;
    QFont m_font;
    QColor m_color = QColor(Qt::black);
    int m_horizontalAlignment = Qt::AlignLeft;
    int m_verticalAlignment = Qt::AlignTop;
    bool m_wrapped = false;
};

} // namespace tolmaren::creative::player::content::element::view::components
