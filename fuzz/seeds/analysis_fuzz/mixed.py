class A:
	def f(self, x):
		return g(x)
<<<<<<< HEAD
import os
