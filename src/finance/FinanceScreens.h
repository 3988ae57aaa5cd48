#pragma once
namespace finance {
void registerFinanceScreens();  // every screen of finance/
}
