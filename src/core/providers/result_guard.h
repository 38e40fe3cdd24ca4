#pragma once

#include <QObject>
#include <QPointer>

// The one check a state holder makes before it applies the result of asynchronous work. The work
// runs in a coroutine that touches no member of the holder (a static function or a flow returning
// an outcome), so the holder may be gone or reset by the time it ends; the holder takes a ticket
// before it starts the work and applies the result only while the ticket is current.
//
//     const ResultGuard::Ticket ticket = m_guard.ticket();
//     auto loading = readSomething();          // touches no member
//     const Outcome outcome = co_await std::move(loading);
//     if (!ticket.isCurrent())
//         co_return;
//     apply(outcome);                           // the members change here, once
class ResultGuard
{
public:
    class Ticket
    {
    public:
        // The holder still exists; its members may be touched.
        bool isAlive() const { return !m_holder.isNull(); }
        // The holder still exists and nothing has made the work stale since the ticket was taken.
        bool isCurrent() const { return isAlive() && m_guard->m_generation == m_generation; }

    private:
        friend class ResultGuard;
        Ticket(QObject* holder, const ResultGuard* guard, quint64 generation)
            : m_holder(holder), m_guard(guard), m_generation(generation)
        {
        }

        QPointer<QObject> m_holder;
        // Read only while m_holder lives: the guard is a member of the holder.
        const ResultGuard* m_guard;
        quint64 m_generation;
    };

    explicit ResultGuard(QObject* holder) : m_holder(holder) {}
    ResultGuard(const ResultGuard&) = delete;
    ResultGuard& operator=(const ResultGuard&) = delete;

    Ticket ticket() const { return Ticket(m_holder, this, m_generation); }
    // Makes every ticket taken so far stale (the holder forgot what that work would bring back).
    void invalidate() { ++m_generation; }

private:
    QObject* m_holder;
    quint64 m_generation = 0;
};
