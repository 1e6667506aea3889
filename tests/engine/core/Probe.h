/*
 * Every callback and callable method of the two component types goes through one Note call, which
 * appends a line to a process-wide journal and then runs the action attached to exactly that line,
 * if there is one. A test attaches its actions first, drives the World and compares the collected
 * lines with an expected list. Lines and actions are function-local statics that outlive a World,
 * so they have to be reset between tests.
 */
#pragma once
// Test components that write every entry point they receive to one journal, as "Object.Entry" (or
// "Object#2.Entry" for the second kind), and run a one-shot action a test attached to such a line.

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tether::test
{
struct Journal
{
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    // Runs once, right after the line is written.
    static std::map<std::string, std::function<void()>>& Actions()
    {
        static std::map<std::string, std::function<void()>> actions;
        return actions;
    }
    static void On(const std::string& line, std::function<void()> action)
    {
        // A second action for the same line replaces the first.
        Actions()[line] = std::move(action);
    }
    static void Reset()
    {
        Lines().clear();
        Actions().clear();
    }
};

class ProbeBase : public Component
{
public:
    int Pings = 0;
    void Ping()
    {
        Note("Ping");
        ++Pings;
    }
    void Pong() { Note("Pong"); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

protected:
    virtual const char* Suffix() const { return ""; }
    void Note(const char* entry)
    {
        const std::string line = GetName() + Suffix() + "." + entry;
        Journal::Lines().push_back(line);
        auto found = Journal::Actions().find(line);
        if (found == Journal::Actions().end())
            return;
        // The action is moved out and its entry erased before the call, because the action may
        // itself attach or reset actions, and a repeat of the line must not run it again.
        std::function<void()> action = std::move(found->second);
        Journal::Actions().erase(found);
        action();
    }
};

class Probe final : public ProbeBase
{
    TETHER_COMPONENT(Probe)
public:
    static void Describe(Fields<Probe>& fields)
    {
        // Invoke looks its target up by these names.
        fields.Add("Pings", &Probe::Pings);
        fields.Method("Ping", &Probe::Ping);
        fields.Method("Pong", &Probe::Pong);
    }
};

class Probe2 final : public ProbeBase
{
    TETHER_COMPONENT(Probe2)
protected:
    const char* Suffix() const override { return "#2"; }
};

inline void RegisterProbes()
{
    TypeRegistry::Instance().Add<Probe>();
    TypeRegistry::Instance().Add<Probe2>();
}

using Lines = std::vector<std::string>;
} // namespace tether::test
