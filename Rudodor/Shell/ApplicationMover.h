#pragma once
// Offering to move the program into the place where the widgets and the login item keep working. This
// desktop has no disk images, no randomised read-only launch locations and no download quarantine: a
// copy runs where the user put it, so the Linux mover never asks and never moves.

class ApplicationMover {
public:
    virtual ~ApplicationMover() = default;
    // Whether a copy in a place it should leave is offered the move at all. Only then does such a copy
    // hold back the login item and the widget refresh for the copy that will be in place.
    virtual bool offersMove() const = 0;
    // True when the copy in place is being opened and this launch must stop; false to launch on here.
    virtual bool moveToApplications() = 0;
};

class StayInPlace final : public ApplicationMover {
public:
    bool offersMove() const override { return false; }
    bool moveToApplications() override { return false; }
};
