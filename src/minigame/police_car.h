// PoliceCar: the thief chase's police car (see pursuit_car.h for the driving and the swipes). Swiping into
// a car beside it rams that car, and so does catching up with the thief from behind: the rammed car's crash
// decides the run 0.2 s later (the thief a win, any other car a loss). Reaching the end trigger, or the
// thief's passing trigger, is a loss.
#pragma once

#include "src/minigame/pursuit_car.h"

class PoliceCar : public PursuitCar {
public:
    static void Reflect(engine::ClassBuilder<PoliceCar>& c);

protected:
    void OnThiefAhead(AiCar& thief) override;
    void Ram(AiCar& car, bool leftSide) override;
    void OnEnd() override;

private:
    void Crash(AiCar& car);
};
