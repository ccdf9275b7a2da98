/*
 * Turns path text into a painter path in one pass from left to right. A cursor over the text hands
 * out command letters and numbers, while the loop carries the current point, the subpath's start,
 * the last control point and the last command from one segment to the next. A segment is added
 * only once all its numbers are read, so bad input never leaves half a segment behind.
 */
#include "platform/graphics/PathData.h"

#include <cmath>

namespace tolmaren::platform::graphics {

namespace {
class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) {}

    void skipSeparators()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos).isSpace() || m_text.at(m_pos) == QLatin1Char(',')))
            ++m_pos;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_text.size();
    }
    bool atNumber()
    {
        skipSeparators();
        if (m_pos >= m_text.size())
            return false;
        const QChar c = m_text.at(m_pos);
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
    }
    // Does not check for the end; call it only after atEnd() returned false.
    QChar take() { return m_text.at(m_pos++); }

    // A number: sign, digits, fraction, exponent. False when there is none
    // or it is not finite.
    bool number(double &out)
    {
        // Separators are optional, as a number ends where it can no longer continue: 10-5 reads as
        // 10 and -5, and 1.5.5 as 1.5 and .5.
        skipSeparators();
        const qsizetype start = m_pos;
        auto digits = [this] {
            const qsizetype from = m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                ++m_pos;
            return m_pos > from;
        };
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos) == QLatin1Char('+')))
            ++m_pos;
        bool any = digits();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            // digits() stands first so that it runs even when there were digits before the point;
            // the other way round, 1.5 would end after its point.
            any = digits() || any;
        }
        if (!any) {
            m_pos = start;
            return false;
        }
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('e') || m_text.at(m_pos) == QLatin1Char('E'))) {
            // An e without digits is no exponent. The cursor goes back to it, so 3e reads as 3 and
            // the e is taken as the next command.
            const qsizetype mark = m_pos++;
            if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos) == QLatin1Char('+')))
                ++m_pos;
            if (!digits())
                m_pos = mark;
        }
        bool ok = false;
        out = QStringView(m_text).mid(start, m_pos - start).toDouble(&ok);
        return ok && std::isfinite(out);
    }
    bool point(QPointF &out)
    {
        double x = 0;
        double y = 0;
        if (!number(x) || !number(y))
            return false;
        out = QPointF(x, y);
        return true;
    }

private:
    // A reference, so the text must outlive the reader.
    const QString &m_text;
    qsizetype m_pos = 0;
};
} // namespace

QPainterPath PathData::parse(const QString &data)
{
    QPainterPath path;
    Reader r(data);
    QChar command;
    QPointF current;
    QPointF start;
    // The control point of the last cubic or quadratic segment, reflected
    // by the smooth commands.
    QPointF lastControl;
    QChar lastKind;
    while (!r.atEnd()) {
        if (!r.atNumber()) {
            command = r.take();
        } else if (command.isNull() || command.toUpper() == QLatin1Char('Z')) {
            // A number needs a command to repeat. Z reads no numbers, so repeating it would never
            // move the cursor and the loop would not end.
            break;
        }
        const bool relative = command.isLower();
        // A copy, so that assigning current within a call below cannot shift the other points of
        // the same segment.
        const QPointF origin = relative ? current : QPointF();
        const QChar kind = command.toUpper();
        QPointF p;
        QPointF c1;
        QPointF c2;
        double v = 0;
        bool ok = true;
        if (kind == QLatin1Char('Z')) {
            path.closeSubpath();
            // Closing returns to the point of the last move, from which a following relative
            // command counts.
            current = start;
        } else if (kind == QLatin1Char('M')) {
            ok = r.point(p);
            if (ok) {
                current = start = origin + p;
                path.moveTo(current);
                // Further pairs after a move are lines.
                command = relative ? QLatin1Char('l') : QLatin1Char('L');
            }
        } else if (kind == QLatin1Char('L')) {
            ok = r.point(p);
            if (ok)
                path.lineTo(current = origin + p);
        } else if (kind == QLatin1Char('H')) {
            ok = r.number(v);
            if (ok)
                path.lineTo(current = QPointF(relative ? current.x() + v : v, current.y()));
        } else if (kind == QLatin1Char('V')) {
            ok = r.number(v);
            if (ok)
                path.lineTo(current = QPointF(current.x(), relative ? current.y() + v : v));
        } else if (kind == QLatin1Char('C')) {
            ok = r.point(c1) && r.point(c2) && r.point(p);
            if (ok) {
                path.cubicTo(origin + c1, lastControl = origin + c2, current = origin + p);
            }
        } else if (kind == QLatin1Char('S')) {
            ok = r.point(c2) && r.point(p);
            if (ok) {
                // Mirrors the last control point in the current point: with current (10, 10) and
                // control (8, 6) it gives (12, 14). After any other kind of command there is
                // nothing to mirror and the current point serves.
                c1 = lastKind == QLatin1Char('C') || lastKind == QLatin1Char('S') ? 2 * current - lastControl : current;
                path.cubicTo(c1, lastControl = origin + c2, current = origin + p);
            }
        } else if (kind == QLatin1Char('Q')) {
            ok = r.point(c1) && r.point(p);
            if (ok)
                path.quadTo(lastControl = origin + c1, current = origin + p);
        } else if (kind == QLatin1Char('T')) {
            ok = r.point(p);
            if (ok) {
                // The mirrored point is stored as well, so a run of T commands keeps mirroring
                // from one segment to the next.
                lastControl = lastKind == QLatin1Char('Q') || lastKind == QLatin1Char('T') ? 2 * current - lastControl : current;
                path.quadTo(lastControl, current = origin + p);
            }
        } else {
            ok = false;
        }
        if (!ok)
            break;
        lastKind = kind;
    }
    return path;
}

} // namespace tolmaren::platform::graphics
