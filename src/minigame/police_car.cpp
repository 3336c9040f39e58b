/*
 * Turns a ram or a caught thief into a crash coroutine on the other car; `finished` then keeps the
 * base class from driving on, casting its ray or ramming again.
 */
#include "src/minigame/police_car.h"

#include "src/minigame/ai_car.h"

void PoliceCar::Reflect(engine::ClassBuilder<PoliceCar>& c) {
    ReflectCar(c, [](engine::ClassBuilder<PoliceCar>&) {}, [](engine::ClassBuilder<PoliceCar>&) {});
}
ENGINE_REGISTER(PoliceCar, "PoliceCar");

void PoliceCar::Crash(AiCar& car) {
    desiredSpeed = 0;
    car.StartCoroutine(car.Crashed(transform().position()));
    finished = true;
}

void PoliceCar::OnThiefAhead(AiCar& thief) {
    if (finished) return;
    // GetDirection does this before it calls Ram; the ray's path has to do it itself.
    StopCarsAhead();
    Crash(thief);
}

void PoliceCar::Ram(AiCar& car, bool /*leftSide*/) { Crash(car); }

void PoliceCar::OnEnd() { StartLose(); }
