#pragma once

namespace jigsy {

// One multiplication question of the parental gate: two factors shown as number pictures,
// and the product the adult has to type.
class Question {
public:
    Question(int number1, int number2, int answer)
        : number1_(number1), number2_(number2), answer_(answer) {}

    int number1() const { return number1_; }
    int number2() const { return number2_; }
    int answer() const { return answer_; }

private:
    int number1_;
    int number2_;
    int answer_;
};

}  // namespace jigsy
